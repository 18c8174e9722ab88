# Wine for the Windows build: sourced by wine-run, wine-session, scripts/run, scripts/screenshot,
# scripts/package and bench/wine. Debian 12's wine64 (8.0) and Debian 13's (10.0) install the
# programs at the same paths.
rc_wine=/usr/lib/wine/wine64
rc_wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko prompts

#   rc_wine_prefix PREFIX [WIDTHxHEIGHT]
# Makes the Wine prefix PREFIX once (rc_wine_make_prefix) and keeps its Wine server up
# (rc_wine_server).
rc_wine_prefix() {
    rc_wine_make_prefix "$@" && rc_wine_server
}

#   rc_wine_make_prefix PREFIX [WIDTHxHEIGHT]
# Makes the Wine prefix PREFIX once (about 10 s) and exports it as WINEPREFIX.
# With a size, the prefix's windows live in a Wine desktop of that size (one X window): on a
# display with no window manager, Wine otherwise waits 2 s at every window it hides for a
# window manager to confirm it, so closing each message box took 2 s.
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
        "$rc_wine" wineboot -i >/dev/null 2>&1
        if [ -n "$desktop" ]; then
            "$rc_wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
            "$rc_wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
                /d "$desktop" /f
        fi >/dev/null 2>&1
        "$rc_wineserver" -w
        touch "$WINEPREFIX/.rc-ready"
    ) 9>"$WINEPREFIX.lock"
}

# Starts the Wine server of WINEPREFIX, kept up 30 s past its last program (each Wine start then
# costs less). The registry's serial device map is rebuilt at each start of the server: a new
# server gets COM5 added there, the simulator's port. Its output goes nowhere: the server
# outlives the caller, whose output may be a pipe that someone reads to its end.
rc_wine_server() {
    # Fails when a server of this prefix runs already: that one has the entry.
    if "$rc_wineserver" -p30 </dev/null >/dev/null 2>&1; then
        "$rc_wine" reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v RcSimulator /d COM5 /f \
            </dev/null >/dev/null 2>&1
    fi
}
