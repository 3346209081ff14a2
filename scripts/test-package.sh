#!/usr/bin/env bash
# Installs the Debian package made by scripts/package.sh with apt-get (which pulls its
# dependencies), runs the installed verolith-cli from /usr/bin on a small folder, and
# removes the package again. Needs root (or sudo); meant for CI machines.
# Usage: scripts/test-package.sh [package.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "${1:-$(ls build/verolith_*.deb | head -1)}")
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

work=$(mktemp -d)
cleanup() {
  $sudo apt-get remove -y -qq verolith >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package test: $*" >&2; exit 1; }

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb" >/dev/null
cli=/usr/bin/verolith-cli
[ -x /usr/bin/verolith ] || fail "/usr/bin/verolith is missing"
"$cli" --version | grep -qx "verolith-cli [0-9.]*" || fail "--version"
desktop-file-validate /usr/share/applications/verolith.desktop || fail "desktop entry"
[ -f /usr/share/icons/hicolor/scalable/apps/verolith.svg ] || fail "scalable icon"
[ -f /usr/share/icons/hicolor/48x48/apps/verolith.png ] || fail "48x48 icon"
zcat /usr/share/man/man1/verolith-cli.1.gz | grep -q "^\.SS search" || fail "man page"

# An installed program keeps its catalogue in the user's data folder.
export XDG_DATA_HOME="$work/data-home"
"$cli" info | grep -qx "home	$XDG_DATA_HOME/Verolith" || fail "info: $("$cli" info)"
mkdir -p "$work/Диск/docs"
printf 'hello\n' > "$work/Диск/docs/readme.txt"
printf 'tune' > "$work/Диск/song.mp3"
id=$("$cli" scan "$work/Диск" 2>"$work/scan.err") || fail "scan: $(cat "$work/scan.err")"
[ -f "$XDG_DATA_HOME/Verolith/data/CD.lst" ] || fail "no catalogue in $XDG_DATA_HOME/Verolith"
found=$("$cli" search --mask readme)
[ "$(cut -f1,2,3 <<<"$found")" = "$id	\\docs	readme.txt" ] || fail "search: $found"

$sudo apt-get remove -y -qq verolith >/dev/null
[ ! -e "$cli" ] || fail "$cli left after removal"
echo "package test passed: $(basename "$deb")"
