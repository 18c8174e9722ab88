# A virtual X display of one's own: Xvfb on a free display number that Xvfb picks itself and
# reports once it accepts connections (-displayfd), so two runs side by side never take the same
# number and nobody waits on a guess. Sourced by every script and test that needs a display.
#   rc_display_start [WIDTHxHEIGHTxDEPTH [XVFB-OPTION...]]
#                                           starts it (default 1024x768x24), exports DISPLAY and
#                                           sets rc_display_pid
#   rc_display_stop                         stops the display rc_display_start started
rc_display_start() {
    local screen=${1:-1024x768x24} number _
    shift $(($# > 0))
    number=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$number" </dev/null >/dev/null 2>&1 &
    rc_display_pid=$!
    for _ in $(seq 400); do
        [ -s "$number" ] && break
        kill -0 "$rc_display_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -s "$number" ]; then
        rm -f "$number"
        kill "$rc_display_pid" 2>/dev/null || true
        rc_display_pid=
        echo "Xvfb не запустился / Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=:$(head -1 "$number")
    rm -f "$number"
}

rc_display_stop() {
    [ -z "${rc_display_pid:-}" ] || kill "$rc_display_pid" 2>/dev/null || true
    rc_display_pid=
}
