#!/usr/bin/env bash
# Renders the program icon desktop/icons/verolith.svg into the PNG sizes kept beside it
# (desktop/icons/png/verolith-<size>.png). The PNGs are committed, so that building
# needs no SVG renderer and the window icon is there without Qt's SVG module; run this
# after changing the SVG. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../desktop/icons"
command -v rsvg-convert >/dev/null || { echo "missing: rsvg-convert (apt-get install librsvg2-bin)" >&2; exit 1; }
mkdir -p png
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" verolith.svg -o "png/verolith-$size.png"
done
