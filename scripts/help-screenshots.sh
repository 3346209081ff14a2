#!/usr/bin/env bash
# Makes the pictures of the help pages from the screenshots of scripts/screenshot.sh:
# the program's window cut out of each screen and made smaller, saved as help/*.png.
# Usage: scripts/help-screenshots.sh [screenshot folder]   (default: a fresh run)
set -euo pipefail
cd "$(dirname "$0")/.."
shots=${1:-}
if [ -z "$shots" ]; then
  shots=$(mktemp -d)
  trap 'rm -rf "$shots"' EXIT
  scripts/screenshot.sh "$shots"
fi
# help picture = screenshot
pictures=(
  "browse=disk-page-thumbnails"
  "find=search-dialog"
  "find-results=search-results-tree"
  "reports=report-wizard-look"
  "properties=properties-file"
  "settings=options-scan"
  "groups=group-editor"
  "catalog=catalogue-page"
  "tips=tips"
)
for pair in "${pictures[@]}"; do
  name=${pair%%=*} shot=${pair#*=}
  # The window is placed at 0,0 with the size 1200 x 820.
  /usr/bin/convert "$shots/$shot.png" -crop 1200x820+0+0 +repage -resize 800x \
    -strip -colors 256 "help/$name.png"
done
echo "help pictures in help/"
