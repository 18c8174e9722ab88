# The driver of the booted guest, sourced by the guest suite's tests and by tests/guest/session.
# RC_GUEST_SESSION names the session's folder: QEMU's process id (qemu.pid), the log of its
# console (console.log), the folder of its unix sockets (named in sockets: a short path in /tmp,
# as a socket's path is short), console.sock and qmp.sock, and share/, the folder
# the guest mounts at /rc, whose spool/ the guest's agent takes commands from. Every wait has a
# deadline; a command in the guest runs under timeout, and its process can be signalled by id.
#   guest_run [-t SECONDS] [-u USER] COMMAND   runs the bash command line in the guest, prints its
#                                              output, returns its status
#   guest_start NAME [-t SECONDS] [-u USER] COMMAND   the same in the background: its output in the
#                                              file "$(guest_output NAME)" as it comes
#   guest_wait NAME [SECONDS]                  waits for it to end, returns its status
#   guest_wait_text NAME TEXT [SECONDS [COUNT]]  waits for COUNT lines (1) with TEXT in its output
#   guest_signal NAME SIGNAL [all]             signals its command (all: every process of it)
#   guest_plug, guest_pull                     plugs the adapter in, pulls it out (QMP)
#   guest_wait_node PATH [gone] [SECONDS]      waits for a device node (udev settled) or its end
#   guest_host_side                            the adapter's host side, a pseudo-terminal
#   guest_sim_start [OPTION...]                the simulated receiver on it (guest_sim_log its
#                                              log); guest_sim COMMAND gives it a command
#   guest_cleanup                              for a test's EXIT trap: its jobs ended, the
#                                              adapter pulled out, the simulator ended
# The adapter: QEMU's FTDI FT232 (0403:6001) with the serial number below, on the xHCI bus.

readonly guest_adapter_serial=FT0001
readonly guest_adapter_id=adapter
readonly guest_adapter_chardev=ft0

guest_fail() {
    echo "guest: $*" >&2
    return 1
}

guest_session() {
    [ -n "${RC_GUEST_SESSION:-}" ] || guest_fail "RC_GUEST_SESSION is not set" || return 1
    echo "$RC_GUEST_SESSION"
}

# The files of the job NAME of this test (its process id in their names: a test run again in
# the same session has jobs of its own): the stem, to which .sh, .out, .status, … are added.
guest_job() {
    echo "$(guest_session)/share/spool/$1-$$"
}

# QEMU's process, when it is the one this session started.
guest_qmp_socket() {
    local sockets
    sockets=$(cat "$(guest_session)/sockets" 2>/dev/null) || return 1
    echo "$sockets/qmp.sock"
}

guest_qemu_pid() {
    local session pid socket
    session=$(guest_session) || return 1
    pid=$(cat "$session/qemu.pid" 2>/dev/null) || return 1
    socket=$(guest_qmp_socket) || return 1
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$socket" || return 1
    echo "$pid"
}

guest_alive() {
    guest_qemu_pid >/dev/null || guest_fail "QEMU has ended; the console's last lines:
$(tail -15 "$(guest_session)/console.log" 2>/dev/null)"
}

# One QMP command (JSON); prints the answer ({"return": ...}) or fails with QMP's error. One
# client at a time: QMP's socket takes one.
guest_qmp() {
    local command=$1 session line answer='' lock socket
    session=$(guest_session) || return 1
    socket=$(guest_qmp_socket) || guest_fail "no QMP socket: the session has not started" || return 1
    exec {lock}>"$session/qmp.lock"
    flock -w 60 "$lock" || { exec {lock}>&-; guest_fail "QMP is held by another command"; return 1; }
    coproc qmp { exec timeout 60 socat - "UNIX-CONNECT:$socket" 2>&1; }
    local out=${qmp[1]} in=${qmp[0]} pid=$qmp_PID sent=0
    printf '%s\n' '{"execute": "qmp_capabilities"}' >&"$out"
    while IFS= read -r -t 30 line <&"$in"; do
        case $line in
        *'"event"'*) ;; # events (a device deleted, …) are not answers
        *'"QMP"'*) ;;   # the greeting
        *'"return"'* | *'"error"'*)
            if [ $sent -eq 0 ]; then
                sent=1
                printf '%s\n' "$command" >&"$out"
            else
                answer=$line
                break
            fi
            ;;
        esac
    done
    exec {out}>&- {in}<&-
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    exec {lock}>&-
    case $answer in
    *'"return"'*) echo "$answer" ;;
    '') guest_fail "no answer from QMP to $command" ;;
    *) guest_fail "QMP refused $command: $answer" ;;
    esac
}

guest_host_side() {
    local answer
    answer=$(guest_qmp '{"execute": "query-chardev"}') || return 1
    # Each chardev is {"frontend-open": …, "filename": "pty:/dev/pts/N", "label": "ft0"}.
    echo "$answer" | tr '{}' '\n\n' | grep "\"label\": \"$guest_adapter_chardev\"" |
        sed -n 's/.*"filename": "pty:\([^"]*\)".*/\1/p' | grep . ||
        guest_fail "the adapter's chardev has no pseudo-terminal: $answer"
}

guest_plug() {
    guest_qmp "{\"execute\": \"device_add\", \"arguments\": {\"driver\": \"usb-serial\",
        \"id\": \"$guest_adapter_id\", \"bus\": \"xhci.0\", \"chardev\": \"$guest_adapter_chardev\",
        \"always-plugged\": true, \"serial\": \"$guest_adapter_serial\"}}" >/dev/null
}

# The device is gone a moment after device_del answers; until then its id and its chardev are
# still taken.
guest_pull() {
    local deadline=$((SECONDS + 30))
    guest_qmp "{\"execute\": \"device_del\", \"arguments\": {\"id\": \"$guest_adapter_id\"}}" >/dev/null ||
        return 1
    while guest_qmp '{"execute": "qom-list", "arguments": {"path": "/machine/peripheral"}}' |
        grep -qF "\"name\": \"$guest_adapter_id\""; do
        [ $SECONDS -lt $deadline ] || guest_fail "the adapter is still there 30 s after device_del" ||
            return 1
        sleep 0.05
    done
}

guest_output() {
    echo "$(guest_job "$1").out"
}

# Writes the job NAME for the agent: a bash script that notes its process id, then runs the
# command under timeout (as USER with runuser), with its output going to NAME.out.
guest_submit() {
    local name=$1 seconds=120 user=
    shift
    while [ $# -gt 1 ]; do
        case $1 in
        -t) seconds=$2 ;;
        -u) user=$2 ;;
        *) break ;;
        esac
        shift 2
    done
    local job
    job=$(guest_job "$name") || return 1
    [ ! -e "$job.seconds" ] || guest_fail "this test has had a job $name already" || return 1
    printf '%s\n' "$1" >"$job.sh"
    {
        echo 'echo $$ >"$0.pid"'
        echo 'cd /tmp'
        # bash -c runs a simple command in its own process (it execs it): a signal to the job
        # reaches the program itself.
        echo "exec timeout -k 5 $seconds ${user:+runuser -u $user -- }bash -c \"\$(cat /rc/spool/${job##*/}.sh)\""
    } >"$job.job"
    echo "$seconds" >"$job.seconds"
    mv "$job.job" "$job.cmd"
}

guest_jobs=()

guest_start() {
    guest_alive || return 1
    guest_submit "$@" || return 1
    guest_jobs+=("$1")
}

guest_wait() {
    local name=$1 job seconds deadline
    job=$(guest_job "$name") || return 1
    seconds=${2:-$(($(cat "$job.seconds") + 30))}
    deadline=$((SECONDS + seconds))
    until [ -s "$job.status" ]; do
        guest_alive || return 1
        [ $SECONDS -lt $deadline ] ||
            guest_fail "the guest's job $name has not ended in $seconds s: $(<"$job.sh")" ||
            return 1
        sleep 0.05
    done
    return "$(cat "$job.status")"
}

guest_wait_text() {
    local name=$1 text=$2 seconds=${3:-60} count=${4:-1} job deadline
    job=$(guest_job "$name") || return 1
    deadline=$((SECONDS + seconds))
    local seen
    until seen=$(grep -cF -- "$text" "$job.out" 2>/dev/null); [ "${seen:-0}" -ge "$count" ]; do
        guest_alive || return 1
        [ $SECONDS -lt $deadline ] ||
            guest_fail "not $count times \"$text\" from the guest's job $name in $seconds s; it printed:
$(cat "$job.out" 2>/dev/null)" || return 1
        sleep 0.05
    done
}

# The signal goes to the command, down the job's processes from its timeout (timeout itself
# would pass it on to its whole process group: a second Ctrl+C to the program) while each has
# one child. ALL: to the timeout, which ends them all.
guest_signal() {
    local name=$1 signal=$2 pid
    pid=$(cat "$(guest_job "$name").run.pid" 2>/dev/null) || guest_fail "the job $name has not started" ||
        return 1
    if [ "${3:-}" = all ]; then
        guest_run -t 10 "kill -$signal $pid"
    else
        guest_run -t 10 "p=$pid; while c=\$(pgrep -P \$p) && [ \$(wc -l <<<\"\$c\") -eq 1 ]; do p=\$c; done
            kill -$signal \$p"
    fi
}

guest_run() {
    local name
    name=run-$BASHPID-$RANDOM$RANDOM
    guest_start "$name" "$@" || return 1
    local status=0
    guest_wait "$name" || status=$?
    cat "$(guest_output "$name")" 2>/dev/null
    return $status
}

guest_wait_node() {
    local path=$1 gone='' seconds=30
    shift
    if [ "${1:-}" = gone ]; then
        gone=1
        shift
    fi
    seconds=${1:-$seconds}
    if [ -n "$gone" ]; then
        guest_run -t "$seconds" "while [ -e '$path' ]; do sleep 0.02; done" ||
            guest_fail "$path is still there after $seconds s"
    else
        guest_run -t "$seconds" "until [ -e '$path' ]; do sleep 0.02; done; udevadm settle -t 30" ||
            guest_fail "no $path in $seconds s"
    fi
}

guest_sim_pid=
guest_sim_dir=
guest_sim_log=

guest_sim_start() {
    local host_side deadline
    host_side=$(guest_host_side) || return 1
    guest_sim_dir=$(mktemp -d)
    guest_sim_log=$guest_sim_dir/sim.log
    mkfifo "$guest_sim_dir/in"
    # Held open for reading and writing here: the simulator never sees the end of its input.
    exec {guest_sim_in}<>"$guest_sim_dir/in"
    "${RC_GUEST_BUILD:?}/rc-receiver-sim" --device "$host_side" "$@" <&"$guest_sim_in" \
        >"$guest_sim_log" 2>&1 &
    guest_sim_pid=$!
    # Its first line names the device once it is open.
    deadline=$((SECONDS + 30))
    until [ -s "$guest_sim_log" ]; do
        kill -0 "$guest_sim_pid" 2>/dev/null || guest_fail "the simulator has ended: $(cat "$guest_sim_log")" ||
            return 1
        [ $SECONDS -lt $deadline ] || guest_fail "the simulator has not started in 30 s" || return 1
        sleep 0.05
    done
}

guest_sim() {
    printf '%s\n' "$*" >&"$guest_sim_in"
}

guest_sim_stop() {
    [ -n "$guest_sim_pid" ] || return 0
    kill "$guest_sim_pid" 2>/dev/null || true
    wait "$guest_sim_pid" 2>/dev/null || true
    exec {guest_sim_in}>&-
    rm -rf "$guest_sim_dir"
    guest_sim_pid=
}

guest_cleanup() {
    local name
    for name in "${guest_jobs[@]}"; do
        [ -e "$(guest_job "$name").status" ] || guest_signal "$name" TERM all >/dev/null 2>&1 || true
    done
    guest_pull >/dev/null 2>&1 || true
    guest_sim_stop
}
