#!/usr/bin/env bash
# scripts/screenshot --guide remakes, in one run and outside docs/, every picture that the two
# guides show; a picture may be missing only when the run said its step was left out.
#   pictures.sh SOURCE BUILD
set -u
source=$1 build=$2
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
BUILD=$build "$source/scripts/screenshot" --guide "$out" >"$out/made.txt" 2>"$out/errors.txt"
code=$?
cat "$out/made.txt" "$out/errors.txt"
[ $code -eq 0 ] || { echo "FAIL: scripts/screenshot --guide ended with $code"; exit 1; }
failed=0
for guide in "$source"/docs/guide.*.md; do
    for picture in $(grep -o '(guide/[^)]*\.png)' "$guide" | tr -d '()' | sed 's|^guide/||'); do
        step=${picture%%.*}
        if [ -s "$out/$picture" ]; then
            echo "ok: $picture"
        elif grep -q "step $step left out" "$out/errors.txt"; then
            echo "left out by this build: $picture"
        else
            echo "FAIL: $(basename "$guide") shows guide/$picture, which the run did not make"
            failed=1
        fi
    done
done
# Nothing was written into the source's pictures.
if [ -n "$(find "$source/docs" -newer "$out/made.txt" -name '*.png' 2>/dev/null)" ]; then
    echo "FAIL: the run wrote into $source/docs"
    failed=1
fi
exit $failed
