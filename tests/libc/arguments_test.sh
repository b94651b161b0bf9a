#!/usr/bin/env bash
# The layer's capture of the program's arguments, built against musl: a C
# library that hands the initialisers run before main no arguments. They must
# still arrive whole.   arguments_test.sh SOURCE_DIR
set -euo pipefail
source=$1
if ! command -v musl-gcc >/dev/null; then
  echo "skipped: musl-gcc (musl-tools) is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# musl-gcc brings no C++ headers; libstdc++'s serve once told this is no glibc.
version=$(g++ -dumpversion)
musl-gcc -x c++ -std=c++17 -fno-exceptions -fno-rtti '-D__GLIBC_PREREQ(major,minor)=0' \
  -isystem "/usr/include/c++/$version" -isystem "/usr/include/$(gcc -print-multiarch)/c++/$version" \
  -I"$source" "$source/platform/posix/Arguments.cpp" "$source/tests/libc/PrintArguments.cpp" \
  -o "$work/print"
expected=$'4\n[one]\n[two  three]\n[]'
actual=$("$work/print" one "two  three" "")
if [ "$actual" != "$expected" ]; then
  printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$actual"
  exit 1
fi
echo "arguments arrive whole under musl"
