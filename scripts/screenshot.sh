#!/usr/bin/env bash
# Scans a small fixture folder (descriptions, pictures, an archive) into a demo
# catalogue, starts Verolith on it under Xvfb (with openbox, driven by xdotool) and
# saves screenshots of the disk page (the table view, the table after going back out of
# a folder, the large-icon view, the thumbnail view with the description panel) and of
# the dialogs: properties of a disc and of a picture, the group editor, both option
# pages, the tip of the day, a help page and the about box; then the page "Каталог"
# with the user's own catalogue, also with the disk browser and the search results
# brought into it.
# Usage: scripts/screenshot.sh [output folder]   (default: screenshots/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-build}
out=$(realpath -m "${1:-screenshots}")
mkdir -p "$out"

for tool in xvfb-run openbox xdotool zip iconv /usr/bin/convert /usr/bin/import; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/install-deps.sh installs it)"; exit 1; }
done
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target verolith verolith-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program="$work/program"
mkdir -p "$program"
cp "$build/bin/verolith" "$build/bin/verolith-cli" "$build/bin/verolith-cli-scan" "$program/"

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
cp -r "$build/bin/help" "$program/"

# A disc beside the scanned folder (no drive here: the folder's listing under a disc id),
# and two groups, the folder in the first, the disc in both.
data="$program/data"
cp -r "$data/CDFLD1" "$data/CD1a2b3c4d"
{
  printf '[Фотографии=1]\r\n[Архивы=2]\r\n' | iconv -f utf-8 -t cp1251
  LC_ALL=C sed 's/^\(FLD1\*.*\*\)\*\r$/\11,*\r/' "$data/CD.lst"
  printf '1a2b3c4d*Архив 2004*ARCHIVE_2004*%s*1,2,*\r\n' \
    "$(LC_ALL=C sed -n 's/^FLD1\*[^*]*\*[^*]*\*\([0-9]*\*[0-9]*\*[0-9]*\)\*.*/\1/p' "$data/CD.lst")" | iconv -f utf-8 -t cp1251
} > "$data/CD.lst.new"
mv "$data/CD.lst.new" "$data/CD.lst"

export XDG_CONFIG_HOME="$work/config"

# One run under Xvfb with openbox: start the program, place its window, give the keys,
# shoot the root window. Fails when the program does not come up or ends early (a
# program already running on the same folder would take the start over).
shoot() {
  local name=$1 keys=$2 before=${3:-}
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    set -u
    openbox >/dev/null 2>&1 &
    sleep 1 # the window manager is up before the window maps
    "$0/verolith" & pid=$!
    win=""
    for _ in $(seq 150); do
      win=$(xdotool search --onlyvisible --name "^Tarnwell Verolith$" 2>/dev/null | head -1) && [ -n "$win" ] && break
      kill -0 $pid 2>/dev/null || break
      sleep 0.2
    done
    if [ -z "$win" ] || ! kill -0 $pid 2>/dev/null; then
      echo "screenshot: verolith did not show its window (exited early?)" >&2
      kill $pid 2>/dev/null; exit 1
    fi
    xdotool windowmove --sync "$win" 0 0 windowsize --sync "$win" 1200 820 windowactivate --sync "$win"
    sleep 1
    # The first disk of the list, then the root of its tree, then the keys.
    xdotool mousemove --window "$win" 100 133 click 1
    sleep 0.8
    xdotool mousemove --window "$win" 300 92 click 1
    sleep 0.5
    if [ -n "$3" ]; then eval "xdotool $3"; sleep 0.5; fi
    [ -z "$2" ] || xdotool key --delay 300 $2
    sleep 1.5
    if ! kill -0 $pid 2>/dev/null; then
      echo "screenshot: verolith ended before the screenshot" >&2; exit 1
    fi
    /usr/bin/import -window root "$1"
    kill $pid; wait $pid 2>/dev/null || true
  ' "$program" "$out/$name.png" "$keys" "$before" || { echo "screenshot $name failed" >&2; exit 1; }
}

# Table view, descriptions off: the first disk, then the folder list.
printf 'ShowTips = 0\r\nShowDescription = 0\r\nBrowseViewStyle = 3\r\n' > "$program/Verolith.ini"
shoot disk-page-table "Tab Down Down"
# Into the documents (their type names), and back out: the folder left is current.
shoot disk-page-folder "Tab Return"
shoot disk-page-back "Tab Down Return BackSpace"
# Large icons: no row shade behind the icons.
printf 'ShowTips = 0\r\nShowDescription = 0\r\nBrowseViewStyle = 0\r\n' > "$program/Verolith.ini"
shoot disk-page-large-icons "Tab"
# Thumbnails of the root: the archive's tile shows its type's icon.
printf 'ShowTips = 0\r\nShowDescription = 0\r\nBrowseViewStyle = 4\r\n' > "$program/Verolith.ini"
shoot disk-page-thumbnails-root "Tab"
# Thumbnail view with the description panel: into the picture folder, a picture chosen.
printf 'ShowTips = 0\r\nShowDescription = 1\r\nBrowseViewStyle = 4\r\n' > "$program/Verolith.ini"
shoot disk-page-thumbnails "Down Down Right Down Tab Home Right"

# The dialogs. The disc is the second row of the disk list; Enter there opens its
# properties.
printf 'ShowTips = 0\r\nShowDescription = 1\r\nBrowseViewStyle = 3\r\n' > "$program/Verolith.ini"
shoot properties-disc "Return" "mousemove --window \$win 100 152 click 1"
# A picture with its thumbnail and description.
shoot properties-file "Down Down Right Down Tab Home Right alt+Return"
shoot group-editor "ctrl+g"
shoot options-scan "alt+s"
shoot options-thumbnails "alt+s End"
shoot options-view "alt+s ctrl+Tab"
shoot help-page "F1"
shoot about "Up Return" "mousemove --window \$win 278 12 click 1"
# At 150 %: nothing may be clipped.
QT_SCALE_FACTOR=1.5 shoot properties-disc-150 "Return" "mousemove --window \$win 150 228 click 1"
QT_SCALE_FACTOR=1.5 shoot options-thumbnails-150 "alt+s End"
printf 'ShowTips = 1\r\n' > "$program/Verolith.ini"
shoot tips ""

# --- The page "Каталог" ---------------------------------------------------------------
# The user's own catalogue: folders, a link to the documents of the scanned folder, a
# link to the whole disc and a copied archive whose one stored list lives in the slot
# container "Files/F1.fld" (slot 00).
cp1251() { printf '%s' "$1" | iconv -f utf-8 -t cp1251; }
root_name=$(LC_ALL=C sed -n '1s/^0\\\([^*]*\)\*.*/\1/p' "$data/CDFLD1/Files.Lst")
archive_size=$(stat -c %s "$fixture/архив.zip")
list=$(mktemp)
{
  printf 'FLD1*readme.txt*'; cp1251 'архив.zip\'; printf '*16*01.02.2004 10:15:00*0\r\n'
  printf 'FLD1*'; cp1251 'отчёт.txt*архив.zip\'; printf '*24*01.02.2004 10:15:00*0\r\n'
} > "$list"
list_size=$(stat -c %s "$list")
le32() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $((($1 >> 8) & 255)))\\$(printf %03o $((($1 >> 16) & 255)))\\$(printf %03o $((($1 >> 24) & 255)))"; }
{
  printf '\x011'; printf '0%.0s' $(seq 99)
  printf '\x0200'; le32 "$list_size"; cat "$list"
} > "$data/Files/F1.fld"
rm -f "$list"
{
  cp1251 '[Tree-0]F***Документы и фото'; printf '\r\n[FileItem]-1\r\n[FolderSize]0,0,0,0,-1,-1\r\n'
  printf '[Tree-1]L*FLD1*%s\\' "$root_name"; cp1251 'Документы*Документы'; printf '\r\n[FileItem]-1\r\n[FolderSize]5000036,0,0,4,-1,-1\r\n'
  cp1251 '[Tree-1]P**архив.zip|*архив.zip'; printf '\r\n[FileItem]100\r\n[FolderSize]%s,40,2,2,-1,-1\r\n' "$archive_size"
  cp1251 '[Tree-2]F**архив.zip|\Документы*Документы'; printf '\r\n[FileItem]-1\r\n[FolderSize]0,0,0,0,-1,-1\r\n'
  cp1251 '[Tree-0]F***Архивы дисков'; printf '\r\n[FileItem]-1\r\n[FolderSize]0,0,0,0,-1,-1\r\n'
  printf '[Tree-1]D*1a2b3c4d*E:*\r\n[FileItem]-1\r\n[FolderSize]0,0,0,0,-1,-1\r\n'
  cp1251 '[Tree-0]F***Музыка'; printf '\r\n[FileItem]-1\r\n[FolderSize]0,0,0,0,-1,-1\r\n'
} > "$data/Tree.tre"
printf 'ShowTips = 0\r\nShowDescription = 0\r\nBrowseViewStyle = 3\r\n' > "$program/Verolith.ini"
# The page's tab, then the tree: both folders opened, the link chosen; then the copied
# archive.
shoot catalogue-page "Home asterisk Down Down Down Down asterisk Up Up Up" "mousemove --window \$win 98 67 click 1"
shoot catalogue-page-archive "Home asterisk Down Down Down Down asterisk Up Up" "mousemove --window \$win 98 67 click 1"

# ---------------------------------------------------------------------------------
# Drives, file actions and unpacking. A screenshot machine has no optical drive, so
# these come from verolith_drives_demo: the same window with two fake drives (discs
# made from small trees by xorriso), put into each state by the demo itself.
# ---------------------------------------------------------------------------------
cmake --build "$build" --target verolith_drives_demo
demo="$work/demo"
mkdir -p "$demo/disc-a/Music" "$demo/disc-b/Photo" "$demo/tmp" "$demo/copies"
printf 'track\n' > "$demo/disc-a/Music/01.mp3"
printf 'photo\n' > "$demo/disc-b/Photo/01.jpg"
cp -r "$data" "$demo/data"
printf 'ShowTips = 0\r\nShowDescription = 0\r\nBrowseViewStyle = 3\r\nScanUnknownCD = 0\r\n' > "$demo/Verolith.ini"
# A file of the same name waits in the copy's folder: the overwrite question.
cp "$fixture/logo.jpg" "$demo/copies/"
# The archive loses one member after the scan: the unpack dialog lists the failure.
(cd "$fixture/Документы" && rm "$fixture/архив.zip" && zip -q "$fixture/архив.zip" readme.txt)

shoot_demo() {
  local name=$1 scene=$2
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    set -u
    openbox >/dev/null 2>&1 &
    sleep 1
    "$0" "$1" "$2" & pid=$!
    win=""
    for _ in $(seq 150); do
      win=$(xdotool search --onlyvisible --name "^Tarnwell Verolith$" 2>/dev/null | head -1) && [ -n "$win" ] && break
      kill -0 $pid 2>/dev/null || break
      sleep 0.2
    done
    if [ -z "$win" ] || ! kill -0 $pid 2>/dev/null; then
      echo "screenshot: the drives demo did not show its window" >&2
      kill $pid 2>/dev/null; exit 1
    fi
    xdotool windowmove --sync "$win" 0 0 windowsize --sync "$win" 1200 820
    sleep 4 # the demo reaches its state 1.5 s after start; a copy needs a moment more
    /usr/bin/import -window root "$3"
    kill $pid; wait $pid 2>/dev/null || true
  ' "$build/bin/verolith_drives_demo" "$demo" "$scene" "$out/$name.png" || { echo "screenshot $name failed" >&2; exit 1; }
}
shoot_demo drives-menu drives
shoot_demo drives-choice choose
shoot_demo copy-overwrite copy
shoot_demo unpack-failed unpack

# ---------------------------------------------------------------------------------
# Search: the dialog "Поиск файлов" on its criteria page, and the results page in
# tree mode with the description panel. With the disk list in focus the dialog opens
# on the disks; the mask box has the focus, four shift+Tab go back to the disk list, where space checks the first disk.
printf 'ShowTips = 0\r\nShowDescription = 5\r\nBrowseViewStyle = 3\r\nShowAddPanel = 4\r\n' > "$program/Verolith.ini"
find_jpg="F3 shift+Tab shift+Tab shift+Tab shift+Tab space Tab Tab Tab Tab ctrl+a asterisk period j p g"
shoot search-dialog "$find_jpg" "mousemove --window \$win 100 133 click 1"
# Into the disk's photo folder of 2004, its first picture chosen.
shoot search-results-tree "$find_jpg Return Down Right Down Right Down Tab Down" "mousemove --window \$win 100 133 click 1"
# The results in list mode in the thumbnail style ("FindViewStyle" 4): each result's
# stored thumbnail.
printf 'ShowTips = 0\r\nShowDescription = 0\r\nBrowseViewStyle = 3\r\nShowAddPanel = 0\r\nFindViewStyle = 4\r\n' > "$program/Verolith.ini"
shoot search-results-thumbnails "$find_jpg Return" "mousemove --window \$win 100 133 click 1"
# The report wizard's third step (the look of an HTML report): "Далее>>" is four Tabs
# after the kind; on the places page the disk list is four shift+Tab before the masks,
# "Далее>>" eleven Tabs after it.
tabs() { local i s=""; for ((i = 0; i < $1; i++)); do s+="$2 "; done; echo "$s"; }
shoot report-wizard-look "ctrl+r $(tabs 4 Tab)space $(tabs 4 shift+Tab)space $(tabs 11 Tab)space" "mousemove --window \$win 100 133 click 1"

# ---------------------------------------------------------------------------------
# The catalogue page with the disk browser brought in (bit 1 of ShowAddPanel), and
# with the search results brought in (bit 2): the same search, then ctrl+shift+Tab
# from the results page back to the catalogue page before it.
printf 'ShowTips = 0\r\nShowDescription = 0\r\nBrowseViewStyle = 3\r\nShowAddPanel = 5\r\n' > "$program/Verolith.ini"
shoot catalogue-disk-browser "" "mousemove --window \$win 98 67 click 1"
printf 'ShowTips = 0\r\nShowDescription = 0\r\nBrowseViewStyle = 3\r\nShowAddPanel = 6\r\n' > "$program/Verolith.ini"
shoot catalogue-search-panel "$find_jpg Return ctrl+shift+Tab" "mousemove --window \$win 100 133 click 1"
echo "screenshots in $out"
