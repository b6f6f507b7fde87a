#!/usr/bin/env bash
# Cross-builds the libraries the Windows build links, for x86_64-w64-mingw32,
# from Debian's own source packages, with Debian's mingw-w64 (posix threads).
#
#   bash tools/windows/build-deps.sh            builds (or reuses) the prefix, prints it last
#   bash tools/windows/build-deps.sh --prefix   prints the prefix built or checked last, builds nothing
#
# The prefix lives outside the clone:
#   $GLOOB_WINDOWS_DEPS_ROOT, else /var/cache/gloob-windows-deps when it can be
#   written, else ${XDG_CACHE_HOME:-~/.cache}/gloob-windows-deps
# in a folder named after a key: the hash of the source package versions, the
# compiler version and this script (with the toolchain file and the pkg-config
# wrapper). A prefix with that key is reused as it is; a changed version or
# script builds a new one. A half-built prefix is never taken for a whole one: it
# is built under a temporary name and renamed when everything is in. The link
# "current" in the cache folder names the prefix built or checked last; the
# toolchain file falls back to it.
#
# Everything is built as static libraries (see tools/windows/README.md), with
# -O2 and no debug information (the game's own code carries that), and only
# the parts the game links: a fresh CI machine builds all of it from nothing.
# Each build runs with at most two jobs.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TOP="$(cd "$HERE/../.." && pwd)"
TRIPLE=x86_64-w64-mingw32
JOBS=2

# Debian source packages, in build order (later ones use earlier ones).
# googletest is for the cross-built test suites only; the game does not link it.
SOURCES=(libsdl2 libpng1.6 libjpeg-turbo libogg libvorbis libopenmpt googletest)

# Host packages the builds need.
HOST_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
               dpkg-dev cmake ninja-build make nasm pkg-config autoconf automake libtool xz-utils)

log() { printf '[build-deps] %s\n' "$*" >&2; }

if [ -n "${GLOOB_WINDOWS_DEPS_ROOT:-}" ]; then
    ROOT="$GLOOB_WINDOWS_DEPS_ROOT"
elif mkdir -p /var/cache/gloob-windows-deps 2>/dev/null && [ -w /var/cache/gloob-windows-deps ]; then
    ROOT=/var/cache/gloob-windows-deps
else
    ROOT="${XDG_CACHE_HOME:-$HOME/.cache}/gloob-windows-deps"
fi
mkdir -p "$ROOT"

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# ---- Host packages ----
install_host_packages() {
    local missing=()
    for p in "${HOST_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        log "installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
    fi
}

# ---- deb-src lines beside the deb ones ----
# Adds, once, a deb-src entry for every Debian deb entry (same address, suites and
# components), in a file of its own, and refreshes the package lists.
DEBSRC_FILE=/etc/apt/sources.list.d/gloob-deb-src.sources
ensure_deb_src() {
    if apt-cache showsrc libogg 2>/dev/null | grep -q '^Package:'; then
        return
    fi
    log "adding deb-src entries in $DEBSRC_FILE"
    local tmp
    tmp="$(mktemp)"
    # deb822 files: copy each stanza of Types: deb whose address is Debian's.
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] && [ "$f" != "$DEBSRC_FILE" ] || continue
        awk -v RS= -v ORS='\n\n' '
            /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && /(^|\n)URIs:[^\n]*debian/ && !/deb-src/ {
                sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
    done
    # One-line format: deb [options] uri suite components...
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        awk '$1 == "deb" && /debian/ { printf "Types: deb-src\n"; i = 2;
                 if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                 printf "URIs: %s\nSuites: %s\nComponents:", $i, $(i+1);
                 for (j = i + 2; j <= NF; j++) printf " %s", $j; printf "\n\n" }' "$f" >>"$tmp"
    done
    if ! [ -s "$tmp" ]; then
        rm -f "$tmp"
        log "no Debian deb entries found to copy as deb-src; add one by hand"
        exit 1
    fi
    as_root install -m 0644 "$tmp" "$DEBSRC_FILE"
    rm -f "$tmp"
    as_root apt-get update -qq
}

# The versions worth building, best first: the one the Linux build links (an
# installed binary package built from this source), then the others the lists
# know, newest first. A mirror does not always hold every version it lists.
candidate_versions() {
    local pkg="$1"
    {
        dpkg-query -W -f='${source:Package} ${source:Version}\n' 2>/dev/null | awk -v p="$pkg" '$1 == p { print $2 }' | sort -Vr -u
        apt-cache showsrc --only-source "$pkg" | awk '/^Version:/ { print $2 }' | sort -Vr -u
    } | awk 'NF && !seen[$0]++'
}

# The source packages are kept under $ROOT/sources/<package>_<version>/, so a
# later run (a new script, a new compiler) needs no network for them.
# Prints the version it settled on.
fetch_source() {
    local pkg="$1" listed ver dir
    listed="$(apt-cache showsrc --only-source "$pkg" | awk '/^Version:/ { print $2 }')"
    for ver in $(candidate_versions "$pkg"); do
        grep -qxF "$ver" <<<"$listed" || continue
        dir="$ROOT/sources/${pkg}_${ver//:/%3a}"
        if [ -f "$dir/.complete" ]; then echo "$ver"; return 0; fi
        rm -rf "$dir"
        mkdir -p "$dir"
        if (cd "$dir" && apt-get source -qq --download-only --only-source "$pkg=$ver") >"$ROOT/sources/$pkg.log" 2>&1; then
            touch "$dir/.complete"
            echo "$ver"
            return 0
        fi
        log "$pkg $ver could not be fetched; trying the next version"
        rm -rf "$dir"
    done
    cat "$ROOT/sources/$pkg.log" >&2 || true
    log "no version of the source package $pkg could be fetched"
    return 1
}

# ---- The key ----
compute_key() {
    {
        for s in "${SOURCES[@]}"; do echo "$s=${VERSIONS[$s]}"; done
        "$TRIPLE-g++-posix" --version | head -1
        dpkg-query -W -f='${Version}\n' libz-mingw-w64-dev
        cat "$HERE/build-deps.sh" "$HERE/pkg-config-static" "$TOP/cmake/mingw-w64-x86_64.cmake"
    } | sha256sum | cut -c1-16
}

if [ "${1:-}" = "--prefix" ]; then
    # Names the prefix of the "current" link: the one built or checked last.
    [ -L "$ROOT/current" ] && echo "$ROOT/$(readlink "$ROOT/current")" && exit 0
    log "no prefix built yet in $ROOT"
    exit 1
fi

install_host_packages
ensure_deb_src
cd "$ROOT"
# One build at a time per cache folder.
exec 9>"$ROOT/.lock"
flock 9
# Holding the lock, no other build is running: what a stopped one left goes.
rm -rf "$ROOT"/*.partial "$ROOT"/work-*

declare -A VERSIONS
for s in "${SOURCES[@]}"; do
    VERSIONS[$s]="$(fetch_source "$s")"
done
KEY="$(compute_key)"
PREFIX="$ROOT/$KEY"

if [ -f "$PREFIX/.complete" ]; then
    log "reusing $PREFIX"
    ln -sfn "$KEY" "$ROOT/current"
    echo "$PREFIX"
    exit 0
fi

STAGE="$ROOT/$KEY.partial"
WORK="$ROOT/work-$KEY"
rm -rf "$STAGE" "$WORK"
mkdir -p "$STAGE/lib/pkgconfig" "$WORK"
# The work folder stays after a failure (its logs tell why); a new run clears it.
TIMES="$STAGE/build-times.txt"
: >"$TIMES"

# Building against the staging prefix: its pkg-config files, Debian's mingw
# zlib, the -posix compilers.
export PKG_CONFIG_LIBDIR="$STAGE/lib/pkgconfig:/usr/$TRIPLE/lib/pkgconfig"
export PKG_CONFIG_PATH=
export CC="$TRIPLE-gcc-posix" CXX="$TRIPLE-g++-posix" AR="$TRIPLE-ar" RANLIB="$TRIPLE-ranlib"
export RC="$TRIPLE-windres" WINDRES="$TRIPLE-windres" STRIP="$TRIPLE-strip"
export CFLAGS="-O2 -g0" CXXFLAGS="-O2 -g0" CPPFLAGS="-I$STAGE/include" LDFLAGS="-L$STAGE/lib"
# Release with the same -O2 -g0 as the configure builds (CMake's own Release
# flags would be -O3).
CMAKE_COMMON=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOP/cmake/mingw-w64-x86_64.cmake"
              -DGLOOB_WINDOWS_DEPS="$STAGE" -DCMAKE_BUILD_TYPE=Release
              -DCMAKE_C_FLAGS_RELEASE="-O2 -g0 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g0 -DNDEBUG"
              -DCMAKE_INSTALL_PREFIX="$STAGE" -DBUILD_SHARED_LIBS=OFF)
CONFIGURE_COMMON=(--host="$TRIPLE" --prefix="$STAGE" --libdir="$STAGE/lib"
                  --disable-shared --enable-static)

# Unpacks one fetched source package (Debian's patches applied); prints its folder.
fetch() {
    local pkg="$1" ver="${VERSIONS[$1]}"
    local dsc
    dsc="$(ls "$ROOT/sources/${pkg}_${ver//:/%3a}"/*.dsc | head -1)"
    dpkg-source -x "$dsc" "$WORK/$pkg" >/dev/null
    echo "$WORK/$pkg"
}

timed() {
    local name="$1"; shift
    local start end
    start=$(date +%s)
    log "building $name ${VERSIONS[$name]}"
    # A subshell of its own so that any failing step stops this library's build.
    local rc=0
    set +e
    ( set -e; "$@" ) >"$WORK/$name.log" 2>&1
    rc=$?
    set -e
    if [ $rc -ne 0 ]; then tail -40 "$WORK/$name.log" >&2; log "$name failed (log above)"; exit 1; fi
    end=$(date +%s)
    printf '%-14s %-20s %4ds\n' "$name" "${VERSIONS[$name]}" $((end - start)) | tee -a "$TIMES" >&2
}

# Run from the work folder: a relative path that a project turns into an
# absolute one must never land in the clone.
cmake_build() {
    local src="$1"; shift
    cd "$WORK"
    cmake -S "$src" -B "$src/build-win" "${CMAKE_COMMON[@]}" "$@"
    cmake --build "$src/build-win" -j"$JOBS"
    cmake --install "$src/build-win"
}

configure_build() {
    local src="$1"; shift
    (cd "$src" && ./configure "${CONFIGURE_COMMON[@]}" "$@" && make -j"$JOBS" && make install)
}

build_libsdl2() {
    # Window, input, audio output, controllers and the GL context; the
    # software renderer of the report window. Not built: the Direct3D, Vulkan
    # and GLES renderers, haptics, sensors, power, locale and the misc
    # functions (none is called), the test library and the tests.
    local src; src="$(fetch libsdl2)"
    cmake_build "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
        -DSDL_RENDER_D3D=OFF -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF \
        -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
}
build_libpng1_6() {
    local src; src="$(fetch libpng1.6)"
    configure_build "$src"
}
build_libjpeg_turbo() {
    # The libjpeg 6.2 interface, as Debian's libjpeg62-turbo on Linux.
    local src; src="$(fetch libjpeg-turbo)"
    cmake_build "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
        -DCMAKE_ASM_NASM_COMPILER=nasm
}
build_libogg() { local src; src="$(fetch libogg)"; configure_build "$src"; }
build_libvorbis() {
    local src; src="$(fetch libvorbis)"
    configure_build "$src" --disable-docs --disable-examples --disable-oggtest
}
build_libopenmpt() {
    # The library only: no player, no examples, no mp3 or audio-device helpers.
    local src; src="$(fetch libopenmpt)"
    configure_build "$src" --disable-openmpt123 --disable-examples --disable-tests \
        --disable-doxygen-doc --without-mpg123 --without-portaudio --without-portaudiocpp \
        --without-pulseaudio --without-sndfile --without-flac
}
build_googletest() {
    local src; src="$(fetch googletest)"
    cmake_build "$src" -Dgtest_disable_pthreads=OFF -DINSTALL_GTEST=ON -DBUILD_GMOCK=OFF
}

for s in "${SOURCES[@]}"; do
    timed "$s" "build_${s//[.-]/_}"
done

# Every library and pkg-config file the builds need, or the prefix is not made.
for f in libSDL2.a libpng16.a libjpeg.a libogg.a libvorbis.a libvorbisfile.a libvorbisenc.a libopenmpt.a \
         libgtest.a libgtest_main.a pkgconfig/sdl2.pc pkgconfig/libpng.pc pkgconfig/libjpeg.pc pkgconfig/ogg.pc \
         pkgconfig/vorbis.pc pkgconfig/vorbisfile.pc pkgconfig/vorbisenc.pc pkgconfig/libopenmpt.pc; do
    [ -e "$STAGE/lib/$f" ] || { log "missing after the builds: $STAGE/lib/$f"; exit 1; }
done

# OpenGL comes with the system (opengl32.dll); a pkg-config file lets the build
# ask for "gl" as on Linux.
cat >"$STAGE/lib/pkgconfig/gl.pc" <<'EOF'
Name: gl
Description: OpenGL of the Windows system (opengl32)
Version: 1.1
Libs: -lopengl32
Cflags:
EOF

# The pkg-config files name the staging folder; point them at the final one.
grep -rlF "$STAGE" "$STAGE/lib/pkgconfig" "$STAGE/lib/cmake" "$STAGE/bin" 2>/dev/null \
    | while read -r f; do [ -f "$f" ] && ! [ -L "$f" ] && sed -i "s#$STAGE#$PREFIX#g" "$f"; done
for s in "${SOURCES[@]}"; do echo "$s=${VERSIONS[$s]}"; done >"$STAGE/versions.txt"
touch "$STAGE/.complete"
mv "$STAGE" "$PREFIX"
rm -rf "$WORK"
ln -sfn "$KEY" "$ROOT/current"
log "built $PREFIX"
cat "$PREFIX/build-times.txt" >&2
echo "$PREFIX"
