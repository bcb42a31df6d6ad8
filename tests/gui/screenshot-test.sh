#!/usr/bin/env bash
# Takes screenshots of the window under Xvfb at Qt scale factors 1, 1.25 and 2 on a 96 dpi
# display and checks each: the keypad picture scaled once and sharp, every framed box whole, the
# window's icon and class set.
# Usage: screenshot-test.sh PROGRAM CHECKER. Exits 77 (skipped) only where Xvfb is missing.
set -euo pipefail
program=$1 checker=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for scale in 1 1.25 2; do
    shot=$work/window-$scale.png
    echo "== scale factor $scale"
    "$root/scripts/screenshot.sh" --dpi 96 --scale "$scale" --no-results "$program" "$shot" |
        tee "$work/properties"
    "$checker" "$shot" 96 "$scale" || status=1
    # The icon in the title bar, and the class that ties the window to its desktop entry (and
    # so to the entry's icon in the task bar).
    for property in '_NET_WM_ICON: set' 'WM_CLASS(STRING) = "wendrake"'; do
        if grep -qF "$property" "$work/properties"; then
            echo "ok   $property"
        else
            echo "FAIL $property"
            status=1
        fi
    done
done
exit $status
