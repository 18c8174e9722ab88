# Wine for the Windows build: sourced by wine-run, wine-session, scripts/run, scripts/screenshot,
# scripts/package, bench/wine and tests/cli/program-under-wine. Every Wine program here runs with
# no debug output and no Mono or Gecko prompts; Debian 12's wine64 (8.0) and Debian 13's (10.0)
# install the programs at the same paths.

#   rc_wine_command [wineserver]
# The command line that runs wine64 (or the Wine server), one word a line, for a caller that
# starts it as a program of its own: to exec it, or to know the process its window belongs to.
rc_wine_command() {
    printf '%s\n' /usr/bin/env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
        "/usr/lib/wine/${1:-wine64}"
}

#   rc_wine PROGRAM [ARGS...]   runs a Windows program (or one of Wine's, such as reg) under Wine
rc_wine() {
    local wine
    mapfile -t wine < <(rc_wine_command)
    "${wine[@]}" "$@"
}

#   rc_wineserver [ARGS...]   the Wine server of WINEPREFIX (-k ends it and its programs)
rc_wineserver() {
    local server
    mapfile -t server < <(rc_wine_command wineserver)
    "${server[@]}" "$@"
}

#   rc_wine_prefix PREFIX [WIDTHxHEIGHT]
# Makes the Wine prefix PREFIX once (rc_wine_make_prefix) and keeps its Wine server up
# (rc_wine_server).
rc_wine_prefix() {
    rc_wine_make_prefix "$@" && rc_wine_server
}

#   rc_wine_make_prefix PREFIX [WIDTHxHEIGHT]
# Makes the Wine prefix PREFIX once and exports it as WINEPREFIX.
# With a size, the prefix's windows live in a Wine desktop of that size (one X window): on a
# display with no window manager, Wine otherwise waits at every window it hides for a window
# manager to confirm it.
# Call it with DISPLAY set: the prefix's desktop process, started with the server, keeps the
# display it was started with, and without one Wine activates no window of any later program.
rc_wine_make_prefix() {
    [ -n "${DISPLAY:-}" ] || { echo "rc_wine_prefix: DISPLAY is not set" >&2; return 1; }
    export WINEPREFIX=$1
    local desktop=${2:-}
    [ -f "$WINEPREFIX/.rc-ready" ] && return 0
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        [ -f "$WINEPREFIX/.rc-ready" ] && exit 0
        rc_wine wineboot -i >/dev/null 2>&1
        if [ -n "$desktop" ]; then
            rc_wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
            rc_wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
                /d "$desktop" /f
        fi >/dev/null 2>&1
        rc_wineserver -w
        touch "$WINEPREFIX/.rc-ready"
    ) 9>"$WINEPREFIX.lock"
}

# Starts the Wine server of WINEPREFIX, kept up 30 s past its last program (each Wine start then
# costs less). The registry's serial device map is rebuilt at each start of the server: a new
# server gets COM5 added there, the simulator's port. Its output goes nowhere: the server
# outlives the caller, whose output may be a pipe that someone reads to its end.
rc_wine_server() {
    # Fails when a server of this prefix runs already: that one has the entry.
    if rc_wineserver -p30 </dev/null >/dev/null 2>&1; then
        rc_wine reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v RcSimulator /d COM5 /f \
            </dev/null >/dev/null 2>&1
    fi
}
