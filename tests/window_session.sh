# Shell functions for the scripts that drive the real window frame under Xvfb (sourced by the
# session each of them runs inside xvfb-run).

# Prints the id of the unit's window once it is on the screen (waits up to 30 s).
nx_window() {
    timeout 30 xdotool search --sync --onlyvisible --name NX320 | head -n 1
}

# Waits up to 10 s for the program PID to end after WHAT; fails the session, and stops the
# program, when it is still running then. Ends with the program's own exit status.
nx_expect_stopped() {
    local pid="$1" what="$2"
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "nx320 did not stop $what" >&2
        kill "$pid"
        exit 1
    fi
    wait "$pid"
}
