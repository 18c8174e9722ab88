#!/usr/bin/env bash
# The bench loop of rc-configurator-cli.exe under Wine, as on Windows: three units plugged in one
# after another at the same COM port, each a simulator mapped as that port and entered in the
# registry's serial device map (as Windows enters a plugged adapter, and takes it out again when
# it is pulled). Two store the table, the third does not (--drop-write): three lines, the third
# loud, three log rows; Ctrl+C between units ends the loop with status 1.
#   program-under-wine.sh PREFIX SIMULATOR PROGRAM.exe
set -u
prefix=$1 sim=$2 program=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/windows/wine.sh"
export WINEPREFIX=$prefix WINEDEBUG=-all
DISPLAY=$(cat "$prefix.display") && export DISPLAY

work=$(mktemp -d)
com= cli= simpid=
# The simulators' input, held open here so that it never ends.
mkfifo "$work/in"
exec 7<>"$work/in"
finish() {
    [ -n "$simpid" ] && kill "$simpid" 2>/dev/null
    [ -n "$cli" ] && kill "$cli" 2>/dev/null
    [ -n "$com" ] && { rm -f "$prefix/dosdevices/com$com"; rmdir "$prefix/rc-com/$com"; }
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "FAIL: $*"
    echo "--- output"; cat "$work/out.txt"; echo "--- errors"; cat "$work/err.txt"
    exit 1
}

# A COM number that no simulator of the prefix holds (scripts/windows/sim-broker's locks).
mkdir -p "$prefix/rc-com"
for n in $(seq 250 -1 10); do
    mkdir "$prefix/rc-com/$n" 2>/dev/null && { com=$n; break; }
done
[ -n "$com" ] || fail "no free COM number"
port=COM$com
device_map() { # add /d COMn | delete
    "$rc_wine" reg "$1" 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v RcBenchUnit "${@:2}" /f \
        >/dev/null 2>&1
}

{
    echo "rc-configurator table 1"
    for n in $(seq 1 12); do printf '%02d xxxx11%02X Включение %d\n' "$n" "$n" "$n"; done
} >"$work/unit.rctable"
(cd "$work" && LANGUAGE=ru LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 exec "$rc_wine" "$program" \
    program unit.rctable --port "$port" --log units.csv >out.txt 2>err.txt) &
cli=$!

lines() { tr -d '\r' <"$work/out.txt" | grep -c .; }
for unit in 1 2 3; do
    args=(--no-pace --link "$prefix/dosdevices/com$com")
    [ "$unit" = 3 ] && args+=(--drop-write 5)
    "$sim" "${args[@]}" <&7 >"$work/sim$unit.log" 2>&1 &
    simpid=$!
    for _ in $(seq 100); do [ -L "$prefix/dosdevices/com$com" ] && break; sleep 0.05; done
    device_map add /d "$port" # plugged in
    for _ in $(seq 600); do [ "$(lines)" -ge "$unit" ] && break; sleep 0.05; done
    [ "$(lines)" -ge "$unit" ] || fail "no line for unit $unit"
    device_map delete # pulled out
    kill "$simpid" 2>/dev/null
    wait "$simpid" 2>/dev/null
    simpid=
    for _ in $(seq 100); do [ -L "$prefix/dosdevices/com$com" ] || break; sleep 0.05; done
done

# Ctrl+C: Wine tells the console program's handler of SIGINT.
pkill -INT -f "$(basename "$program") program" || fail "the program is not running"
for _ in $(seq 200); do kill -0 "$cli" 2>/dev/null || break; sleep 0.05; done
kill -0 "$cli" 2>/dev/null && fail "still running after Ctrl+C"
wait "$cli"
status=$?
cli=

out=$(tr -d '\r' <"$work/out.txt")
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ "$(lines)" -eq 4 ] || fail "not four lines"
sed -n 1,2p <<<"$out" | grep -Eqv " $port - (готово|done)$" && fail "a stored unit not done"
sed -n 3p <<<"$out" | grep -Eq $'^\a'".* $port - (НЕ ГОТОВО|NOT DONE): .*06, 07, 08, 09, 10, 11, 12" ||
    fail "the third unit not told loudly"
sed -n 4p <<<"$out" | grep -Eq "2.* 1$" || fail "no summary of 2 done, 1 not"
rows=$(tr -d '\r' <"$work/units.csv")
[ "$(grep -c . <<<"$rows")" -eq 4 ] || fail "not a header and three rows in the log"
[ "$(head -1 <<<"$rows")" = "time,port,serial,result" ] || fail "no header line in the log"
echo "$out" | sed "s/\x07/^G/"
echo "ok: three units under Wine, the third told loudly, status 1"
