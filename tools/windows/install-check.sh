#!/usr/bin/env bash
# The installer under Wine: a silent install (/S) for this user, the installed
# game starts from its Start-menu folder's target and finds its kit, the
# uninstaller's entry is registered; then the silent uninstall removes every
# installed file and leaves the player's data folder alone. The portable zip
# must hold the same files as the installed folder.
#
#   bash tools/windows/install-check.sh PACKAGE_FOLDER
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$HERE/wine-env.sh"

packages="$(realpath "$1")"
setup="$(ls "$packages"/gloob-setup-*.exe | head -1)"
zip="$(ls "$packages"/gloob-*-windows.zip | head -1)"
wine_start_server

fail() { echo "install check: $*" >&2; exit 1; }
user_folder() { "$WINE" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { "$WINE" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

local_app="$(unix_path "$(user_folder LOCALAPPDATA)")"
roaming="$(unix_path "$(user_folder APPDATA)")"
[ -n "$local_app" ] && [ -n "$roaming" ] || fail "Wine's user folders cannot be found"
installed="$local_app/Programs/Gloob"
start_menu="$(unix_path "$(user_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")"

# A player's data folder from an earlier game: it must outlive the uninstall.
mkdir -p "$roaming/gloob"
echo "kept" >"$roaming/gloob/install-check.txt"
rm -rf "$installed"

echo "-- silent install"
"$WINE" "$setup" /S
wine_wait
[ -f "$installed/gloob.exe" ] || fail "gloob.exe is not in $installed"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller in $installed"
[ -f "$start_menu/Gloob.lnk" ] || fail "no Start-menu entry in $start_menu"
"$WINE" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Gloob' /v UninstallString 2>/dev/null |
    grep -q uninstall.exe || fail "the uninstaller is not registered"

echo "-- the installed game starts"
version="$("$WINE" "$installed/gloob.exe" --version 2>&1 | tr -d '\r')"
echo "$version"
# A headless run reads the whole kit (textures, sounds, fonts, data): a missing file fails it.
(cd "$installed" && "$WINE" "$installed/gloob.exe" --headless --play classic --seed 3 --updates 120 --state-hash) >/dev/null ||
    fail "the installed game does not run"

echo "-- the zip holds what the installer installs"
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
diff <(cd "$unpacked/Gloob" && find . -type f | sort) \
     <(cd "$installed" && find . -type f ! -name uninstall.exe | sort) || fail "the zip and the installed folder differ"

echo "-- silent uninstall"
"$WINE" "$installed/uninstall.exe" /S
wine_wait
# The uninstaller copies itself away and runs from there; give it a moment to finish.
for _ in $(seq 1 30); do [ -e "$installed" ] || break; sleep 1; done
[ ! -e "$installed" ] || { find "$installed" | head; fail "files are left in $installed"; }
[ ! -e "$start_menu/Gloob.lnk" ] || fail "the Start-menu entry is left"
! "$WINE" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Gloob' >/dev/null 2>&1 ||
    fail "the uninstaller's entry is left"
[ "$(cat "$roaming/gloob/install-check.txt")" = kept ] || fail "the player's data folder was touched"
rm -f "$roaming/gloob/install-check.txt"
echo "install check: passed"
