#!/usr/bin/env bash
# Shows the window on a virtual X display (Xvfb) and saves screenshots of the window, so its
# look can be checked without a desktop: OUTPUT as the window first appears and, when xdotool is
# installed, OUTPUT with "-results" before its extension after a click on the first test number
# (or after typing the digits of --request into the edit box and pressing Enter).
# Usage: scripts/screenshot.sh [--dpi N] [--scale F] [--request DIGITS] [--no-results]
#                              [PROGRAM [OUTPUT.png]]
#   --dpi N    the display's logical resolution (default 120, the layout's own; 96 is a plain
#              desktop).
#   --scale F  Qt's own scale factor on top (QT_SCALE_FACTOR, default 1), as a desktop's
#              "125%" setting gives; 1.25 at 96 dpi shows the design's pixels at 1.25 device
#              pixels each.
#   --request DIGITS  the request to run for the second screenshot.
#   --no-results      only the first screenshot.
#   PROGRAM defaults to build/bin/wendrake, OUTPUT to wendrake.png.
# Needs xvfb, x11-utils and imagemagick. The program finds its dictionary through its own folder:
# the Full.Dic there, or the file that Dic.ini there names.
set -euo pipefail

dpi=120 scale=1 request='' results=1
while [[ ${1:-} == --* ]]; do
    case $1 in
    --dpi) dpi=$2 ;;
    --scale) scale=$2 ;;
    --request) request=$2 ;;
    --no-results) results=0; shift; continue ;;
    *) echo "screenshot.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-"$root/build/bin/wendrake"}
output=${2:-wendrake.png}
[[ -x $program ]] || { echo "screenshot.sh: no program at $program (build first)" >&2; exit 1; }
for tool in Xvfb xwininfo import; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
xvfbPid='' programPid=''
cleanup() {
    if [[ -n $programPid ]]; then kill "$programPid" 2>/dev/null || true; fi
    if [[ -n $xvfbPid ]]; then kill "$xvfbPid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd picks a free display number and writes it once the server is ready.
# The screen holds the window whole at twice the design size.
Xvfb -displayfd 3 -screen 0 3000x1500x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfbPid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || { echo "screenshot.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY
# QT_FONT_DPI stands in for the desktop's resolution setting (Xft.dpi): Qt scales the window by
# it as it would on a screen of that resolution.
QT_QPA_PLATFORM=xcb QT_FONT_DPI=$dpi QT_SCALE_FACTOR=$scale "$program" >"$work/program.log" 2>&1 &
programPid=$!
window=''
for _ in $(seq 100); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Mirrowen"/ { print $1; exit }')
    [[ -n $window ]] && break
    kill -0 "$programPid" 2>/dev/null || { cat "$work/program.log" >&2; exit 1; }
    sleep 0.1
done
[[ -n $window ]] || { echo "screenshot.sh: the window did not appear" >&2; exit 1; }
# The first activation loads the dictionary; the picture is taken once two grabs a second apart
# agree, so a slow start (a loaded machine, a sanitizer build) is not caught half painted. A
# second is one whole blink of a text cursor.
settle() {
    local last='' now=''
    sleep 0.5
    for _ in $(seq 30); do
        now=$(import -window "$window" -strip png:- | md5sum)
        [[ $now == "$last" ]] && return 0
        last=$now
        sleep 1
    done
    echo "screenshot.sh: the window did not settle; taking it as it is" >&2
}
settle
import -window "$window" "$output"
xwininfo -id "$window" | awk '/Absolute|Width|Height/'
xprop -id "$window" WM_CLASS _NET_WM_ICON | awk '/^WM_CLASS/ { print "  " $0 } /^_NET_WM_ICON/ { print "  _NET_WM_ICON: " (NF > 3 ? "set" : "none") }'
echo "screenshot.sh: saved $output"

if [[ $results == 1 ]] && command -v xdotool >/dev/null; then
    results="${output%.*}-results.${output##*.}"
    read -r left top < <(xwininfo -id "$window" |
        awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
    factor=$(awk -v d="$dpi" -v s="$scale" 'BEGIN { print d / 120 * s }')
    # Clicks at a place of the design (120 dpi pixels from the window's corner).
    click() {
        xdotool mousemove "$(awk -v l="$left" -v s="$factor" -v x="$1" 'BEGIN { printf "%d", l + x * s }')" \
            "$(awk -v t="$top" -v s="$factor" -v y="$2" 'BEGIN { printf "%d", t + y * s }')" click 1
    }
    if [[ -n $request ]]; then
        click 500 351 # the edit box
        xdotool key ctrl+a type --delay 20 "$request"
        xdotool key Return
    else
        click 420 462 # the first test number
    fi
    settle
    import -window "$window" "$results"
    echo "screenshot.sh: saved $results"
fi
