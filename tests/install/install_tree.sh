#!/usr/bin/env bash
# Usage: install_tree.sh <build folder> <desktop-file-validate> <1 when the desktop program is built>
set -euo pipefail
build=$1
validate=$2
gui=$3
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

[ "$gui" != 1 ] || [ -f "$prefix/bin/verolith" ] || fail "not installed: bin/verolith"
for f in bin/verolith-cli bin/verolith-cli-scan share/applications/verolith.desktop \
         share/icons/hicolor/scalable/apps/verolith.svg share/man/man1/verolith-cli.1.gz; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -d "$prefix/share/verolith" ] || fail "not installed: share/verolith"
for size in 16 22 24 32 48 64 128 256; do
  [ "$(file -b "$prefix/share/icons/hicolor/${size}x$size/apps/verolith.png" | grep -o "$size x $size")" = "$size x $size" ] ||
    fail "icon ${size}x$size"
done
command -v "$validate" >/dev/null || fail "$validate not found (package desktop-file-utils)"
"$validate" "$prefix/share/applications/verolith.desktop" || fail "desktop entry"
grep -qx 'Name\[ru\]=Verolith' "$prefix/share/applications/verolith.desktop" || fail "desktop entry: Russian name"
grep -q '^Comment\[ru\]=Каталог дисков' "$prefix/share/applications/verolith.desktop" || fail "desktop entry: Russian comment"
grep -qx 'Icon=verolith' "$prefix/share/applications/verolith.desktop" || fail "desktop entry: icon"

# The man page holds every command the help lists, each with its own options.
page=$(zcat "$prefix/share/man/man1/verolith-cli.1.gz")
grep -q '^\.TH VEROLITH\\-CLI 1' <<<"$page" || fail "man page header"
commands=$("$prefix/bin/verolith-cli" --help | sed -n '/^Subcommands:/,$s/^  \([a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "no commands in the help"
for c in $commands; do
  grep -q "^\.SS $c\$" <<<"$page" || fail "man page lacks the command $c"
done
grep -q '^\\fB\\-\\-mask TEXT\\fR$' <<<"$page" || fail "man page lacks search --mask"

# Where the catalogue lives. Installed: the user's data folder, made on first use.
cli="$prefix/bin/verolith-cli"
fixture="$work/folder"
mkdir -p "$fixture/docs"
printf 'x' > "$fixture/docs/readme.txt"
info() { "$@" info | sed -n 's/^home\t//p;s/^chosen-by\t/by /p' | paste -sd' '; }

[ "$(XDG_DATA_HOME="$work/xdg" info "$cli")" = "$work/xdg/Verolith by installed" ] || fail "installed, XDG_DATA_HOME"
[ "$(info env -u XDG_DATA_HOME HOME="$work/home" "$cli")" = "$work/home/.local/share/Verolith by installed" ] ||
  fail "installed, default folder"
XDG_DATA_HOME="$work/xdg" "$cli" scan "$fixture" >/dev/null || fail "installed scan"
for f in data/CD.lst data/Files; do
  [ -e "$work/xdg/Verolith/$f" ] || fail "installed: no $f in the user's data folder"
done
[ "$(XDG_DATA_HOME="$work/xdg" "$cli" search --mask readme | cut -f3)" = readme.txt ] || fail "installed search"
[ ! -e "$prefix/bin/data" ] && [ ! -e "$prefix/bin/Verolith.ini" ] || fail "installed: catalogue beside the program"

# --home overrides the layout.
[ "$(XDG_DATA_HOME="$work/xdg" info "$cli" --home "$work/given")" = "$work/given by --home" ] || fail "--home"
XDG_DATA_HOME="$work/xdg" "$cli" --home "$work/given" scan "$fixture" >/dev/null || fail "--home scan"
[ -f "$work/given/data/CD.lst" ] || fail "--home: no catalogue in the given folder"

# A copy in a folder of its own keeps the catalogue beside it, XDG_DATA_HOME or not.
mkdir -p "$work/portable"
cp "$cli" "$cli-scan" "$work/portable/" # the scan runs in verolith-cli-scan beside it
[ "$(XDG_DATA_HOME="$work/xdg" info "$work/portable/verolith-cli")" = "$work/portable by executable-folder" ] ||
  fail "own folder"
XDG_DATA_HOME="$work/xdg" "$work/portable/verolith-cli" scan "$fixture" >/dev/null || fail "own folder scan"
[ -f "$work/portable/data/CD.lst" ] || fail "own folder: no catalogue beside the program"

# A read-only own folder: the write probe's error, nothing written elsewhere.
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$work/cdrom"
  cp "$cli" "$cli-scan" "$work/cdrom/"
  chmod 555 "$work/cdrom"
  if XDG_DATA_HOME="$work/xdg2" "$work/cdrom/verolith-cli" scan "$fixture" 2>"$work/err"; then fail "read-only scan"; fi
  grep -q "Нет доступа на запись" "$work/err" || fail "read-only: $(cat "$work/err")"
  [ ! -e "$work/xdg2" ] || fail "read-only: catalogue moved to the user's data folder"
fi
echo "install tree ok"
