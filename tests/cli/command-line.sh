#!/usr/bin/env bash
# Both programs' command lines: --help and --version answer on standard output with exit 0 and
# without a display; a bad command line gets a message on standard error and exit 2.
#   command-line.sh PROGRAM VERSION DATE VALUE-OPTION
set -u
program=$1 version=$2 date=$3 valued=$4
name=$(basename "$program")
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0

# expect EXIT STDOUT-PATTERN STDERR-PATTERN ARGS... (patterns are grep -E on the whole text;
# an empty pattern means the stream stays empty)
expect() {
    local code=$1 want_out=$2 want_err=$3 got
    shift 3
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$out" 2>"$err" </dev/null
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
        echo "FAIL: $name $*: ${why[*]}"
        sed 's/^/  stdout: /' "$out"
        sed 's/^/  stderr: /' "$err"
    else
        echo "ok: $name $*"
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
fi
exit $failed
