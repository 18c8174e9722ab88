#!/bin/sh
# Fails when a text of the program has no finished translation: lupdate refreshes a copy of the
# .ts file from the sources, as the update_translations target would, so that a text nobody has
# translated yet shows up in it as unfinished; then every message of the copy must have a
# translation that is neither empty nor marked unfinished, and that fills in the same
# placeholders (%1, %n) as its source. Texts that two programs share (the window's and the
# console's, appcore/Messages.h) are looked up where lupdate reads them: a look-up whose context
# is not written at the call, so that lupdate cannot see the text and a changed wording would
# quietly fall back to the source language, is refused.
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
failed=0
# Every look-up names its context at the call.
for source in "$@"; do
    tr -s '[:space:]' ' ' <"$source" | grep -o 'translate([[:space:]]*[^"[:space:]][^,)]*' |
        sed "s|^|$source: a look-up by a context lupdate cannot see: |" | grep . && failed=1
done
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
    END { exit bad > 0 }' "$copy" || failed=1
# The same placeholders in every translation (each plural form) as in its source.
awk -v file="$(basename "$ts")" '
    function placeholders(text,    found, list, n, i, j, t) {
        n = 0
        while (match(text, /%[1-9n]/)) {
            found[++n] = substr(text, RSTART, 2)
            text = substr(text, RSTART + 2)
        }
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && found[j - 1] > found[j]; j--) {
                t = found[j]; found[j] = found[j - 1]; found[j - 1] = t
            }
        list = ""
        for (i = 1; i <= n; i++)
            if (i == 1 || found[i] != found[i - 1]) list = list found[i]
        return list
    }
    /<name>/ { context = $0; gsub(/^[ \t]*<name>|<\/name>.*$/, "", context) }
    /<message/ { message = "" }
    { message = message "\n" $0 }
    /<\/message>/ {
        source = message
        sub(/^.*<source>/, "", source); sub(/<\/source>.*$/, "", source)
        want = placeholders(source)
        same = 1
        forms = message
        if (forms ~ /<numerusform/) {
            while (match(forms, /<numerusform>[^<]*<\/numerusform>/)) {
                form = substr(forms, RSTART, RLENGTH); forms = substr(forms, RSTART + RLENGTH)
                if (placeholders(form) != want) same = 0
            }
        } else if (match(forms, /<translation[^>]*>[^<]*<\/translation>/)) {
            if (placeholders(substr(forms, RSTART, RLENGTH)) != want) same = 0
        }
        if (!same) {
            printf "%s: %s: \"%s\" has a translation whose placeholders differ\n", file, context, source
            count++
        }
    }
    END { exit count > 0 }' "$copy" || failed=1
exit $failed
