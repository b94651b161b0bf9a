# Cross-builds for arm64 Linux with Debian's cross compiler against the arm64 libraries of
# Debian's multiarch, and runs what it builds under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# The arm64 C library of multiarch is the one the program meets: with -L /usr/aarch64-linux-gnu,
# the cross compiler's copy, a program that starts a thread spins at start-up under qemu 7.2.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64)
