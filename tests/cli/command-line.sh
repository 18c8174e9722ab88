#!/usr/bin/env bash
# Both programs' command lines: --help and --version answer on standard output with exit 0 and
# without a display; a bad command line gets a message on standard error and exit 2. The checks
# run with an English interface language, then the tool's --help and --version with a Russian one.
#   command-line.sh PROGRAM VERSION DATE VALUE-OPTION
set -u
program=$1 version=$2 date=$3 valued=$4
name=$(basename "$program")
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0
lang=en

# expect EXIT STDOUT-PATTERN STDERR-PATTERN ARGS... (patterns are grep -E on the whole text;
# an empty pattern means the stream stays empty)
expect() {
    local code=$1 want_out=$2 want_err=$3 got
    shift 3
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL -u LANG -u LC_MESSAGES \
        LANGUAGE=$lang "$program" "$@" >"$out" 2>"$err" </dev/null
    got=$?
    local why=()
    [ "$got" -eq "$code" ] || why+=("exit $got, not $code")
    for stream in out err; do
        local file=${!stream} pattern
        [ "$stream" = out ] && pattern=$want_out || pattern=$want_err
        if [ -z "$pattern" ]; then
            [ ! -s "$file" ] || why+=("std$stream not empty")
        else
            grep -Eq -- "$pattern" "$file" || why+=("std$stream lacks /$pattern/")
        fi
    done
    if [ ${#why[@]} -gt 0 ]; then
        failed=1
        echo "FAIL: LANGUAGE=$lang $name $*: ${why[*]}"
        sed 's/^/  stdout: /' "$out"
        sed 's/^/  stderr: /' "$err"
    else
        echo "ok: LANGUAGE=$lang $name $*"
    fi
}

v="^$name ${version//./\\.} \\($date\\)\$"
expect 0 "$v" "" --version
expect 0 "GPLv3\\+" "" --version
expect 0 "^Usage: $name " "" --help
expect 0 "--version +show the version" "" --help
expect 0 "$v" "" --version --help
expect 2 "" "^$name: unknown option '--bogus'\$" --bogus
expect 2 "" "^Try '$name --help' for more information\\.\$" --bogus
expect 2 "" "^$name: unexpected argument 'stray'\$" stray
expect 2 "" "^$name: option '$valued' needs" "$valued"
if [ "$name" = rc-configurator ]; then
    # Qt's own options are left to Qt, with one dash or two.
    expect 0 "$v" "" -platform offscreen --version
    expect 0 "$v" "" --style=fusion --version
    expect 2 "" "^$name: unknown option '-bogus'\$" -bogus
    # Russian unless the interface language is English, as the window.
    for lang in ru ""; do
        expect 0 "^Запуск: $name \\[--port ИМЯ\\]\$" "" --help
        expect 0 "--version +показать версию и выйти" "" --help
        expect 0 "$v" "" --version
        expect 0 "^Лицензия GPLv3\\+: GNU GPL версии 3" "" --version
    done
    lang=en_GB:ru
    expect 0 "^Usage: $name " "" --help
fi
exit $failed
