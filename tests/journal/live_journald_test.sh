#!/bin/bash
# Both programs on the system journal of a running journald: a transient unit writes with
# systemd-cat, and the checks read its entries back. Run only when QUILLORY_LIVE_JOURNAL is set
# at configure time, on a host whose PID 1 is systemd, as root.
set -u
quillory=$1
plugin=$2
unit=quillory-live-$$-$RANDOM.service
fail=0

expect() { # what, wanted status, command...
    local what=$1 wanted=$2 status
    shift 2
    "$@" >/tmp/$unit.out 2>&1
    status=$?
    if [ "$status" != "$wanted" ]; then
        echo "FAIL: $what: status $status, wanted $wanted:"; cat /tmp/$unit.out; fail=1
    fi
}

# The entries are read back once journald has written them, within 20 seconds.
settle() { # wanted status of quillory
    for _ in $(seq 40); do
        "$quillory" -unit "$unit" -e "FATAL $$" -ok "Started $$" >/dev/null && s=0 || s=$?
        [ "$s" = "$1" ] && return
        sleep 0.5
    done
}

timeout 20 systemd-run --quiet --wait --unit="$unit" \
    sh -c "echo 'Started $$' | systemd-cat; echo 'FATAL $$ out of memory' | systemd-cat -p err"
settle 1
expect "an error entry after the start" 1 "$quillory" -unit "$unit" -e "FATAL $$" -ok "Started $$" -v
expect "the plugin on it" 2 "$plugin" -u "$unit" -e "FATAL $$" -o "Started $$"
grep -q "error string \"FATAL $$\" found in unit $unit, entry 1 from the newest" /tmp/$unit.out ||
    { echo "FAIL: the plugin's line:"; cat /tmp/$unit.out; fail=1; }

timeout 20 systemd-run --quiet --wait --unit="$unit" sh -c "echo 'Started $$ again' | systemd-cat"
settle 0
expect "a start after the error" 0 "$quillory" -unit "$unit" -e "FATAL $$" -ok "Started $$"
expect "systemd's own word on the unit" 1 "$quillory" -unit "$unit" -e "Deactivated successfully"
expect "a unit that never ran" 255 "$quillory" -unit "never-$unit" -e "FATAL $$"
rm -f /tmp/$unit.out
[ $fail = 0 ] && echo "live journald: all passed"
exit $fail
