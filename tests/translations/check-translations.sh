#!/bin/sh
# Fails when a text of the program has no finished translation: lupdate refreshes a copy of the
# .ts file from the sources, as the update_translations target would, so that a text nobody has
# translated yet shows up in it as unfinished; then every message of the copy must have a
# translation that is neither empty nor marked unfinished.
#   check-translations.sh LUPDATE TS-FILE LUPDATE-OPTION... -- SOURCE...
set -eu
lupdate=$1 ts=$2
shift 2
options=
while [ "$1" != -- ]; do
    options="$options $1"
    shift
done
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/$(basename "$ts")
cp "$ts" "$copy"
# shellcheck disable=SC2086 # the options are words
"$lupdate" $options -silent "$@" -ts "$copy" >"$work/lupdate.log" 2>&1 ||
    { cat "$work/lupdate.log"; exit 1; }
awk -v file="$(basename "$ts")" '
    /<name>/ { context = $0; gsub(/^[ \t]*<name>|<\/name>.*$/, "", context) }
    /<source>/ { source = $0; gsub(/^[ \t]*<source>|<\/source>.*$/, "", source) }
    /<translation[ >\/]/ && (/type="unfinished"/ || /<translation\/>/ || /<translation><\/translation>/ \
                             || /<translation [^>]*\/>/) {
        printf "%s: %s: \"%s\" has no finished translation\n", file, context, source
        bad++
    }
    /<numerusform><\/numerusform>/ || /<numerusform\/>/ {
        printf "%s: %s: \"%s\" lacks a plural form\n", file, context, source
        bad++
    }
    END { exit bad > 0 }' "$copy"
