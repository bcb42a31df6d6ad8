#!/usr/bin/env bash
# Draws the telephone keypad shown in the main window: 250 x 342, four rows of three light-grey
# rounded keys with dark outlines, each with its letters small above its digit. The result is a
# baseline three-component JPEG, which is what the window's decoder expects.
# Usage: make-keypad.sh [OUTPUT]   (default: keypad.jpg next to this script)
set -euo pipefail

output=${1:-"$(cd "$(dirname "$0")" && pwd)/keypad.jpg"}

font_file() {
    local file
    file=$(fc-list | grep -i "/$1.ttf:" | head -n 1 | cut -d: -f1)
    if [[ -z $file ]]; then
        echo "make-keypad.sh: font $1 not found (install fonts-liberation2)" >&2
        exit 1
    fi
    printf '%s\n' "$file"
}
bold=$(font_file LiberationSans-Bold)
regular=$(font_file LiberationSans-Regular)

width=250 height=342 margin=10 gap=10
keyW=$(((width - 2 * margin - 2 * gap) / 3))
keyH=$(((height - 2 * margin - 3 * gap) / 4))
digits=(1 2 3 4 5 6 7 8 9 '*' 0 '#')
letters=('' ABC DEF GHI JKL MNO PQRS TUV WXYZ '' '' '')

# Offsets are from the picture's centre, as -gravity center places text.
offset() { printf '%+d%+d' "$1" "$2"; }

args=(-size "${width}x${height}" xc:white -stroke '#303030' -strokewidth 2 -fill '#dcdcdc')
for i in "${!digits[@]}"; do
    x=$((margin + (i % 3) * (keyW + gap)))
    y=$((margin + (i / 3) * (keyH + gap)))
    args+=(-draw "roundrectangle $x,$y $((x + keyW - 1)),$((y + keyH - 1)) 12,12")
done
args+=(-stroke none -fill '#1a1a1a' -gravity center)
for i in "${!digits[@]}"; do
    cx=$((margin + (i % 3) * (keyW + gap) + keyW / 2 - width / 2))
    cy=$((margin + (i / 3) * (keyH + gap) + keyH / 2 - height / 2))
    digit=${digits[i]} size=34 dy=8
    # A star glyph sits high and small in this font; enlarge and lower it to match the other keys.
    [[ $digit == '*' ]] && size=46 dy=11
    args+=(-font "$bold" -pointsize "$size" -annotate "$(offset "$cx" $((cy + dy)))" "$digit")
    if [[ -n ${letters[i]} ]]; then
        args+=(-font "$regular" -pointsize 13 -annotate "$(offset "$cx" $((cy - 20)))" "${letters[i]}")
    fi
done

convert "${args[@]}" -strip -type TrueColor -interlace none -colorspace sRGB \
    -sampling-factor 1x1 -quality 92 "jpeg:$output"
