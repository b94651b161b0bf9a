# Sourced by the scripts that build a library from the source of its Debian package.

# Fetches the upstream tarball of Debian's source package PACKAGE=VERSION into WORK through an
# apt configuration of our own, so the machine's sources stay as they are.
fetch_source() { # PACKAGE VERSION WORK
    local apt=$3/apt
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main" \
        >"$apt/sources.list"
    local options=(-q -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
    apt-get "${options[@]}" update >/dev/null
    (cd "$3" && apt-get "${options[@]}" source --download-only --tar-only "$1=$2" >/dev/null)
    tar -xJf "$3/${1}_"*.orig.tar.xz -C "$3"
}

# The version of libsigc++ 2 that libsigc++-2.0-dev:ARCH is built from, as upstream numbers it.
sigc_upstream_version() { # ARCH
    local version
    version=$(dpkg-query -W -f='${source:Version}' "libsigc++-2.0-dev:$1")
    echo "${version%%-*}"
}

# libsigc++ 2 as an archive, for programs that link everything in (Debian ships none): the four
# sources of the upstream tarball of Debian's source package, compiled with CXX against the
# headers that libsigc++-2.0-dev:ARCH installs, into DEPS/lib/libsigc-2.0.a; its headers go to
# DEPS/include/sigc++-2.0, and the source as it was built, which the licence asks to pass on, to
# DEPS/src/libsigc++. Sets sigc_version.
build_sigc() { # CXX AR ARCH DEPS
    local cxx=$1 ar=$2 arch=$3 deps=$4
    local work=$deps/sigc-src
    local source_version
    source_version=$(dpkg-query -W -f='${source:Version}' "libsigc++-2.0-dev:$arch")
    sigc_version=$(sigc_upstream_version "$arch")
    rm -rf "$work"
    mkdir -p "$work"
    fetch_source libsigc++-2.0 "$source_version" "$work"
    local source
    source=$(echo "$work"/libsigc++-2.*/sigc++)
    mkdir -p "$deps/include" "$deps/lib/pkgconfig" "$work/obj"
    rm -rf "$deps/include/sigc++-2.0"
    cp -r /usr/include/sigc++-2.0 "$deps/include/"
    cp "$(dpkg -L "libsigc++-2.0-dev:$arch" | grep '/sigc++config\.h$')" "$deps/include/sigc++-2.0/"
    local kept=$deps/src/libsigc++
    rm -rf "$kept"
    mkdir -p "$kept/sigc++/functors" "$kept/include"
    cp -r "$deps/include/sigc++-2.0" "$kept/include/"
    cp "$work"/libsigc++-2.*/COPYING "$kept/"
    local objects=() file
    for file in trackable signal_base connection functors/slot_base; do
        cp "$source/$file.cc" "$kept/sigc++/$file.cc"
        "$cxx" -std=c++17 -O2 -DSIGC_BUILD -I"$deps/include/sigc++-2.0" \
            -c "$source/$file.cc" -o "$work/obj/${file##*/}.o" &
        objects+=("$work/obj/${file##*/}.o")
    done
    wait
    "$ar" rcs "$deps/lib/libsigc-2.0.a" "${objects[@]}"
    rm -rf "$work"
}
