#!/usr/bin/env bash
# Builds the game's Debian package and checks it. Sets up the machine
# (tools/install-deps.sh), builds everything with Debian's hardening flags in
# build-package/, takes the metainfo's screenshots, runs cpack -G DEB and then
# lintian, appstreamcli and desktop-file-validate on what the package holds.
#
#   bash tools/package.sh             # the package: build-package/package/gloob_<version>_amd64.deb
#   bash tools/package.sh --install   # the same, then installs it with apt-get
#
# GLOOB_UPDATE_HOST and GLOOB_REPORT_HOST in the environment name the studio's
# services the packaged game talks to (host or host:port). Without them the
# package names none: no update checks (the package manager brings updates)
# and crash reports are saved to a file. The debug symbols go into
# gloob-dbgsym_<version>_amd64.ddeb beside the package, so that reports of the
# packaged game can be read.
#
# The screenshots land in build-package/screenshots/, to be published at the
# web folder the metainfo names. Any failed check fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

install=false
for arg in "$@"; do
  case "$arg" in
    --install) install=true ;;
    *) echo "usage: bash tools/package.sh [--install]" >&2; exit 2 ;;
  esac
done

bash tools/install-deps.sh

build=build-package
jobs=$(nproc 2>/dev/null || echo 2)
# Debian's compiler and linker flags: fortified functions, stack protector,
# read-only relocations, immediate binding.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DGLOOB_ASSETS=ON -DGLOOB_TESTS=OFF -DGLOOB_BENCH=OFF \
  -DGLOOB_UPDATE_HOST="${GLOOB_UPDATE_HOST-}" -DGLOOB_REPORT_HOST="${GLOOB_REPORT_HOST-}" \
  -DCMAKE_C_FLAGS="$cppflags $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$cppflags $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" -j"$jobs"
cmake --build "$build" --target screenshots

rm -f "$build"/package/gloob_*.deb "$build"/package/gloob-dbgsym_*.ddeb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/package/gloob_*_amd64.deb)
ddeb=$(ls "$build"/package/gloob-dbgsym_*_amd64.ddeb)

echo "== lintian =="
lintian --fail-on error,warning --display-info "$deb"

echo "== appstreamcli and desktop-file-validate on the package's files =="
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
appstreamcli validate --no-net --pedantic "$tree"/usr/share/metainfo/*.metainfo.xml
appstreamcli validate-tree --no-net "$tree"
desktop-file-validate "$tree"/usr/share/applications/*.desktop
echo "desktop-file-validate: no problems"

echo "== the debug symbols belong to the packaged executable =="
exe_id=$(readelf -n "$tree"/usr/games/gloob | sed -n 's/.*Build ID: //p')
ddeb_ids=$(dpkg-deb -f "$ddeb" Build-Ids)
if [ -z "$exe_id" ] || [ "$exe_id" != "$ddeb_ids" ]; then
  echo "the debug package holds build ids '$ddeb_ids', the executable has '$exe_id'" >&2
  exit 1
fi
if ! dpkg-deb -c "$ddeb" | grep "usr/lib/debug/.build-id/${exe_id:0:2}/${exe_id:2}.debug" > /dev/null; then
  echo "the debug package lacks usr/lib/debug/.build-id/${exe_id:0:2}/${exe_id:2}.debug" >&2
  exit 1
fi
echo "build id $exe_id"

echo "Package: $deb"
echo "Debug symbols: $ddeb"
dpkg-deb --field "$deb" Package Version Architecture Depends Installed-Size

if $install; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get install -y --reinstall "./$deb"
fi
