#!/usr/bin/env bash
# Scans a small fixture folder (descriptions, pictures, an archive) into a demo
# catalogue, starts Verolith on it under Xvfb and saves two screenshots of the disk
# page: the table view, and the thumbnail view with the description panel down.
# Usage: scripts/screenshot.sh [output folder]   (default: screenshots/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-build}
out=$(realpath -m "${1:-screenshots}")
mkdir -p "$out"

for tool in xvfb-run xdotool zip iconv /usr/bin/convert /usr/bin/import; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install xvfb xdotool zip imagemagick)"; exit 1; }
done
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target verolith verolith-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program="$work/program"
mkdir -p "$program"
cp "$build/bin/verolith" "$build/bin/verolith-cli" "$program/"

# The fixture folder.
fixture="$work/Фото и документы"
mkdir -p "$fixture/Документы" "$fixture/Фото/2004"
printf 'Демонстрационный диск Verolith\r\nОписание в кодировке DOS\r\n' | iconv -f utf-8 -t cp866 > "$fixture/file_id.diz"
printf 'Отчёт за год\r\n' | iconv -f utf-8 -t cp1251 > "$fixture/Документы/отчёт.txt"
printf 'readme.txt Описание файла readme\r\n' | iconv -f utf-8 -t cp866 > "$fixture/Документы/descript.ion"
printf 'Read me first.\n' > "$fixture/Документы/readme.txt"
head -c 5000000 /dev/zero > "$fixture/Документы/данные.bin"
for i in 1 2 3 4 5 6; do
  /usr/bin/convert -size 800x600 "plasma:fractal" -seed "$i" "$fixture/Фото/2004/снимок$i.jpg"
done
/usr/bin/convert -size 640x480 gradient:skyblue-navy "$fixture/Фото/закат.png"
/usr/bin/convert -size 300x300 xc:orange -fill white -draw "circle 150,150 150,40" "$fixture/logo.jpg"
(cd "$fixture/Документы" && zip -q "$fixture/архив.zip" readme.txt отчёт.txt)

"$program/verolith-cli" --home "$program" scan --yes --thumbnails on "$fixture" >/dev/null

export XDG_CONFIG_HOME="$work/config"

# One run: start the program, open the disk with the keyboard, go into the folder of
# pictures, shoot the root window.
shoot() {
  local name=$1 keys=$2
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    "$0/verolith" & pid=$!
    for _ in $(seq 50); do xdotool search --name "Tarnwell Verolith" >/dev/null 2>&1 && break; sleep 0.2; done
    sleep 1
    # No window manager runs here: clicks give the focus. The first disk of the list,
    # then the root of its tree, then the keys.
    xdotool mousemove 100 133 click 1
    sleep 0.8
    xdotool mousemove 300 92 click 1
    sleep 0.5
    xdotool key --delay 300 $2
    sleep 1.5
    /usr/bin/import -window root "$1"
    kill $pid; wait $pid 2>/dev/null || true
  ' "$program" "$out/$name.png" "$keys"
}

# Table view, descriptions off: the first disk, then the folder list.
printf 'ShowDescription = 0\r\nBrowseViewStyle = 3\r\n' > "$program/Verolith.ini"
shoot disk-page-table "Tab Down Down"
# Thumbnail view with the description panel: into the picture folder, a picture chosen.
printf 'ShowDescription = 1\r\nBrowseViewStyle = 4\r\n' > "$program/Verolith.ini"
shoot disk-page-thumbnails "Down Down Right Down Tab Home Right"
echo "screenshots in $out"
