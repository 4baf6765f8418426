# Shell functions for the scripts that drive the real window frame under Xvfb (sourced by the
# session each of them runs inside xvfb-run). They wait on what the unit shows (its window, a
# file, a line it wrote, its title), each with a generous deadline, never for a fixed time.

# nx_wait WHAT SECONDS COMMAND...: runs COMMAND until it succeeds; fails the session, naming
# WHAT, when it has not succeeded after SECONDS.
nx_wait() {
    local what="$1" seconds="$2"
    shift 2
    local end=$((SECONDS + seconds))
    until "$@"; do
        if [ "$SECONDS" -ge "$end" ]; then
            echo "waited ${seconds} s in vain for $what" >&2
            exit 1
        fi
        sleep 0.05
    done
}

# Prints the id of the unit's window once it is on the screen (waits up to 60 s).
nx_window() {
    timeout 60 xdotool search --sync --onlyvisible --name NX320 | head -n 1
}

# nx_lines FILE: the number of lines in FILE (0 when it is not there).
nx_lines() {
    if [ -f "$1" ]; then wc -l < "$1"; else echo 0; fi
}

# nx_more_lines FILE N: true when FILE has more than N lines.
nx_more_lines() {
    [ "$(nx_lines "$1")" -gt "$2" ]
}

# nx_more_matches FILE PATTERN N: true when more than N lines of FILE hold PATTERN.
nx_more_matches() {
    [ "$(grep -c -- "$2" "$1" 2>/dev/null || true)" -gt "$3" ]
}

# nx_key_taken RECORDING KEY: presses KEY and waits until the unit has taken it: the recording
# (--record) names every key in the pass the unit took it, so that the next key comes in a later
# pass.
nx_key_taken() {
    local recording="$1" key="$2" before
    before=$(nx_lines "$recording")
    xdotool key --clearmodifiers "$key"
    nx_wait "the unit to take $key" 60 nx_more_lines "$recording" "$before"
}

# nx_expect_title WINDOW REGEX: waits up to 60 s for the window's title to match the extended
# regular expression; prints the title. Fails the session when it never does.
nx_expect_title() {
    local wid="$1" pattern="$2" end=$((SECONDS + 60)) now
    until now=$(xdotool getwindowname "$wid") && echo "$now" | grep -Eq -- "$pattern"; do
        if [ "$SECONDS" -ge "$end" ]; then
            echo "the title never matched '$pattern': $now" >&2
            exit 1
        fi
        sleep 0.05
    done
    echo "$now"
}

# Waits up to 30 s for the program PID to end after WHAT; fails the session, and stops the
# program, when it is still running then. Ends with the program's own exit status.
nx_expect_stopped() {
    local pid="$1" what="$2"
    for _ in $(seq 1 300); do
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
