#!/usr/bin/env bash
# Memory of the program with surveys open: starts it on a virtual screen with no survey, then
# with one, then with five, each time on a fresh settings and data folder, and prints the
# resident memory once it has settled, and what each open survey adds.
# Usage: program_memory.sh PROGRAM SURVEY1 SURVEY2 SURVEY3 SURVEY4 SURVEY5
set -euo pipefail

if [ "${1:-}" = --inside ]; then
    # On the virtual screen: run the program, let the splash window go (surveys open after
    # it), then wait until its memory stops changing.
    shift
    "$@" >/dev/null 2>&1 &
    pid=$!
    sleep 5
    last=-1 same=0
    for _ in $(seq 1 240); do
        sleep 0.5
        now=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
        if [ "$now" = "$last" ]; then
            same=$((same + 1))
            [ "$same" -ge 4 ] && break
        else
            same=0
        fi
        last=$now
    done
    kill "$pid" 2>/dev/null || true
    echo "$last"
    exit 0
fi

program=$1
shift
measure() { # SURVEY...: settled KiB
    local home config rss
    home=$(mktemp -d) config=$(mktemp -d)
    rss=$(NOCTAVOX_HOME=$home XDG_CONFIG_HOME=$config xvfb-run -a -s "-screen 0 1280x800x24" \
        "$0" --inside "$program" "$@" | tail -n 1)
    rm -rf "$home" "$config"
    echo "$rss"
}

none=$(measure)
one=$(measure "$1")
five=$(measure "$@")
awk -v n="$none" -v o="$one" -v f="$five" 'BEGIN {
    printf "program resident: no survey %.1f MiB, one %.1f MiB, five %.1f MiB\n", n/1024, o/1024, f/1024
    printf "each open survey adds %.1f MiB (first), %.1f MiB (average of five)\n", (o-n)/1024, (f-n)/5/1024 }'
