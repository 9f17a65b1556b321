#!/bin/sh
# Rebuilds every asset of the game into assets/ (sheets for iphonehd/ and
# iphone/, STAGE.plist, particles, sounds, font) and the preview pictures into
# tools/assets/out/. Needs node and npm, sox, lame, mpg123, fonts-mplus and
# Debian's python3 with fonttools
# (apt-get install nodejs npm sox lame mpg123 fonts-mplus python3-fonttools).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$here"
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
    npm ci --no-audit --no-fund
fi
# the font first: the screen previews draw their labels with it
mkdir -p "$root/assets/ttf_fonts"
/usr/bin/python3 font.py "$root/assets/ttf_fonts/Marbel_Man.ttf"
cp licences/OFL-1.1.txt "$root/assets/ttf_fonts/OFL.txt"
node build.js
node sounds.js "$root/assets"
echo "assets rebuilt in $root/assets"
