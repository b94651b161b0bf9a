#!/usr/bin/env bash
# Runs the built program on UTF-16LE logs of 1 KiB and 1 GiB: the time and peak
# memory of a verdict on the last line, and of a walk up to the top line, the
# latter also under a 4 MiB limit on the heap (the mapped log is not heap).
# Usage: bench/utf16_verdict.sh [path/to/quillory]   (logs are made in bench/data/)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/quillory}
data=bench/data
mkdir -p "$data"

utf16() { iconv -f UTF-8 -t UTF-16LE; }

# A log of about `size` bytes: mark, top line, sample lines, last line.
make_log() {
    local file=$1 size=$2
    [ -f "$file" ] && return
    local chunk=$data/chunk.utf16
    if [ ! -f "$chunk" ]; then
        while [ "$(stat -c %s "$chunk" 2>/dev/null || echo 0)" -lt 1048576 ]; do
            utf16 <examples/service.log >>"$chunk"
        done
    fi
    {
        printf '\xff\xfe'
        printf 'Fatal: the top line\n' | utf16
        if [ "$size" -ge 1048576 ]; then
            for _ in $(seq $((size / 1048576))); do cat "$chunk"; done
        else
            head -c $((size / 2 * 2 - 80)) "$chunk"
        fi
        printf 'Fatal: the last line\n' | utf16
    } >"$file"
}

make_log "$data/log-1KiB.utf16" 1024
make_log "$data/log-1GiB.utf16" 1073741824
ls -l "$data"/log-*.utf16

peak() { # peak resident memory in KiB, elapsed time, exit status
    { /usr/bin/time -f "%M KiB peak RSS, %e s, exit %x" "$@" 2>&1 >/dev/null || true; } | tail -1
}

echo "== verdict on the last line"
for log in "$data/log-1KiB.utf16" "$data/log-1GiB.utf16"; do
    echo "$log: $(peak "$program" "$log" -e "last line")"
done
hyperfine -N -i --warmup 5 --runs 200 \
    "$program $data/log-1KiB.utf16 -e 'last line'" \
    "$program $data/log-1GiB.utf16 -e 'last line'"

echo "== walk up to the top line of the 1 GiB log"
{ "$program" "$data/log-1GiB.utf16" -e "top line" -v || true; } | tail -3
echo "$(peak "$program" "$data/log-1GiB.utf16" -e "top line")"
echo "with the heap limited to 4 MiB: $(ulimit -d 4096 && peak "$program" "$data/log-1GiB.utf16" -e "top line")"
