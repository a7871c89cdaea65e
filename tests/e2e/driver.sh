# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a real X server, driven from outside as a user drives
# it: Xvfb started and stopped here, xdotool for keys and clicks, xclip to
# read a box through the clipboard, the sqlite3 shell to read the file.
# Sourced by journeys.sh; every journey gets its own data folder.
#
# Positions are logical pixels inside a window (twips / 15 at 96 dpi); the
# main screen's client area lies below its menu bar, whose height is the
# window's height less the 369 pixels of the client area.

set -euo pipefail

E2E_TIMEOUT=${E2E_TIMEOUT:-15}   # seconds to wait for a window, a file, an exit

WORK=$(mktemp -d "${TMPDIR:-/tmp}/velmora-e2e.XXXXXX")
export XDG_DATA_HOME=$WORK/data
export XDG_RUNTIME_DIR=$WORK/runtime
export XDG_CONFIG_HOME=$WORK/config
export XDG_CACHE_HOME=$WORK/cache
mkdir -m 700 "$XDG_RUNTIME_DIR"
DATA_FILE=$XDG_DATA_HOME/Velmora/Gpa.sqlite
LOCK_FILE=$XDG_DATA_HOME/Velmora/Velmora.lock

XVFB_PID=
BUS_PID=
APP_PID=
PLANNER_PID=
APP_STATUS=
RUNS=0

log() { printf '%s\n' "$*" >&2; }

fail() {
    log "FAIL: $*"
    if [ -n "${DISPLAY:-}" ]; then
        local id
        log "--- windows shown (the focus is on $(xdotool getwindowfocus 2>/dev/null)) ---"
        for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
            log "$id \"$(xdotool getwindowname "$id" 2>/dev/null)\""
        done
    fi
    # E2E_SHOTS=FOLDER keeps a picture of the screen as the journey failed.
    if [ -n "${E2E_SHOTS:-}" ] && [ -n "${DISPLAY:-}" ]; then
        import -window root "$E2E_SHOTS/$JOURNEY.png" 2>/dev/null && log "screen kept in $E2E_SHOTS/$JOURNEY.png"
    fi
    if [ -s "$WORK/planner.log" ]; then
        log "--- planner output ---"
        cat "$WORK/planner.log" >&2
    fi
    if [ "$RUNS" -gt 0 ] && [ -s "$WORK/app$RUNS.log" ]; then
        log "--- program output ---"
        cat "$WORK/app$RUNS.log" >&2
    fi
    exit 1
}

cleanup() {
    local status=$?
    set +e
    [ -n "$APP_PID" ] && kill -KILL "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    [ -n "$PLANNER_PID" ] && kill -KILL "$PLANNER_PID" 2>/dev/null && wait "$PLANNER_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill -TERM "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    # Not this shell's child (it forked itself): waited for by its pid.
    if [ -n "$BUS_PID" ] && kill -TERM "$BUS_PID" 2>/dev/null; then
        for _ in $(seq 100); do kill -0 "$BUS_PID" 2>/dev/null || break; sleep 0.05; done
    fi
    rm -rf "$WORK"
    exit $status
}
trap cleanup EXIT
trap 'exit 1' INT TERM

need_tools() {
    local tool
    for tool in Xvfb xdotool xclip sqlite3; do
        command -v "$tool" >/dev/null || { log "SKIP: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
    done
}

# Waits until a command succeeds, at most E2E_TIMEOUT seconds.
wait_for() {
    local what=$1
    shift
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || fail "timed out waiting for $what"
        sleep 0.05
    done
}

start_x() {
    need_tools
    # -displayfd: Xvfb picks a free display itself and writes its number.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
        3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_for "Xvfb to start" grep -q '^[0-9]' "$WORK/display"
    export DISPLAY=:$(head -n1 "$WORK/display")
    wait_for "the X server to answer" xdotool getmouselocation >/dev/null
}

# A session bus of the journey's own, as a desktop session has one: the
# running copy takes its name there, and a second start finds it.
start_session_bus() {
    command -v dbus-daemon >/dev/null || { log "SKIP: dbus-daemon is not installed (scripts/setup.sh installs it)"; exit 77; }
    dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 \
        3>"$WORK/bus.address" 4>"$WORK/bus.pid" || fail "the session bus did not start"
    BUS_PID=$(head -n1 "$WORK/bus.pid")
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus.address")
    export DBUS_SESSION_BUS_ADDRESS
}

# As from a terminal or the desktop: a script's background job would
# otherwise start with SIGINT ignored.
start_app() {
    RUNS=$((RUNS + 1))
    env --default-signal=INT QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 "$VELMORA" >"$WORK/app$RUNS.log" 2>&1 &
    APP_PID=$!
    APP_STATUS=
}

app_running() { [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null && ! is_zombie "$APP_PID"; }
is_zombie() { [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = Z ]; }

# Waits for the program to end by itself and keeps its exit status.
wait_app_end() { wait_app_status 0; }

# The same, with the status expected: 128 + N when signal N ended it.
wait_app_status() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while app_running; do
        [ $SECONDS -lt $deadline ] || fail "the program did not end"
        sleep 0.05
    done
    APP_STATUS=0
    wait "$APP_PID" || APP_STATUS=$?
    APP_PID=
    [ "$APP_STATUS" -eq "$1" ] || fail "the program ended with status $APP_STATUS, expected $1"
}

kill_app() {
    kill -KILL "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
}

# xdotool matches captions as regular expressions: one that matches exactly
# this caption.
caption_pattern() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$?+(){}|]/\\&/g')"; }

# The ids of the visible windows with exactly this caption, maybe none.
# xdotool dies of an X error when a window goes away while it looks at it,
# as happens in every switch of screens; it is asked again then.
find_windows() {
    local err tries=0
    while :; do
        err=$(xdotool search --onlyvisible --name "$(caption_pattern "$1")" 2>&1 >"$WORK/found") || true
        case $err in
        *"X Error"*) tries=$((tries + 1)); [ $tries -lt 50 ] || fail "xdotool keeps failing: $err" ;;
        *) cat "$WORK/found"; return 0 ;;
        esac
    done
}

# The id of the visible window with exactly this caption, once it is there.
window() {
    local caption=$1 id deadline=$((SECONDS + E2E_TIMEOUT))
    while :; do
        id=$(find_windows "$caption" | head -n1)
        [ -z "$id" ] || break
        app_running || fail "the program ended while waiting for \"$caption\""
        [ $SECONDS -lt $deadline ] || fail "no window \"$caption\""
        sleep 0.05
    done
    echo "$id"
}

window_gone() { [ -z "$(find_windows "$1")" ]; }

# The main screen's menu bar height, from its window's height.
menu_bar_height() {
    local height
    height=$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
    echo $((height - 369))
}

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
keys() { xdotool key --delay 20 "$@"; }
type_text() { xdotool type --delay 15 -- "$1"; }

# Replaces the text of the box at x, y of a window.
set_box() {
    click "$1" "$2" "$3"
    keys ctrl+a
    if [ -n "$4" ]; then type_text "$4"; else keys Delete; fi
}

# The text of the box at x, y of a window, through the clipboard: the box is
# clicked, its text selected and copied. An empty box copies nothing, so the
# clipboard is first set to a mark; a mark that stays means an empty box.
CLIPBOARD_MARK='<velmora e2e mark>'
read_box() {
    printf '%s' "$CLIPBOARD_MARK" | xclip -selection clipboard -i >/dev/null 2>&1
    click "$1" "$2" "$3"
    keys ctrl+a ctrl+c
    local text deadline=$((SECONDS + 2))
    while :; do
        text=$(xclip -selection clipboard -o 2>/dev/null || true)
        [ "$text" != "$CLIPBOARD_MARK" ] && break
        # A box the program left empty copies nothing: give it two seconds.
        [ $SECONDS -lt $deadline ] || { text=; break; }
        sleep 0.05
    done
    printf '%s' "$text"
}

expect_box() {
    local got
    got=$(read_box "$1" "$2" "$3")
    [ "$got" = "$5" ] || fail "$4 shows \"$got\", expected \"$5\""
}

sql() { sqlite3 -batch -noheader "$DATA_FILE" "$1"; }

# A stored field's text; NULL and the empty text both read as empty.
field() { sql "SELECT COALESCE(\"$1\", '') FROM GPA ORDER BY rowid LIMIT 1;"; }

expect_field() {
    local got
    got=$(field "$1")
    [ "$got" = "$2" ] || fail "field $1 holds \"$got\", expected \"$2\""
}

# Every one of the 142 fields of the first record is empty.
expect_all_fields_empty() {
    local count joined name
    count=$(sql "SELECT COUNT(*) FROM pragma_table_info('GPA');")
    [ "$count" -eq 142 ] || fail "table GPA has $count fields, expected 142"
    joined=$(sql "SELECT group_concat('COALESCE(\"' || name || '\", '''')', ' || ') FROM pragma_table_info('GPA');")
    if [ -n "$(sql "SELECT $joined FROM GPA ORDER BY rowid LIMIT 1;")" ]; then
        for name in $(sql "SELECT name FROM pragma_table_info('GPA');"); do
            [ -z "$(field "$name")" ] || log "field $name holds \"$(field "$name")\""
        done
        fail "the record's fields are not all empty"
    fi
}

expect_record_count() {
    local got
    got=$(sql 'SELECT COUNT(*) FROM GPA;')
    [ "$got" = "$1" ] || fail "table GPA holds $got records, expected $1"
}

expect_integrity() {
    local got
    got=$(sql 'PRAGMA integrity_check;')
    [ "$got" = ok ] || fail "integrity check says: $got"
}

# Another program holds the file locked (an exclusive transaction of the
# sqlite3 shell) until release_file is called.
hold_file() {
    mkfifo "$WORK/locker.in"
    sqlite3 -batch "$DATA_FILE" <"$WORK/locker.in" >"$WORK/locker.out" 2>&1 &
    LOCKER_PID=$!
    exec 7>"$WORK/locker.in"
    printf "BEGIN EXCLUSIVE;\nSELECT 'locked';\n" >&7
    wait_for "the file to be locked" grep -q '^locked$' "$WORK/locker.out"
}

release_file() {
    printf 'ROLLBACK;\n.quit\n' >&7
    exec 7>&-
    wait "$LOCKER_PID" 2>/dev/null || true
    rm -f "$WORK/locker.in"
}

# Writes stored texts as a previous session would have left them.
store_fields() {
    local assignments=() name
    while [ $# -gt 1 ]; do
        assignments+=("\"$1\" = '${2//\'/\'\'}'")
        shift 2
    done
    local IFS=,
    sql "UPDATE GPA SET ${assignments[*]} WHERE rowid = (SELECT MIN(rowid) FROM GPA);"
}

# --- A desktop session ------------------------------------------------------

# e2e_sessionmanager as a coprocess: the program started after this registers
# with it, and the journey saves and ends the session through it.
start_session() {
    coproc SESSION { "$SESSION_MANAGER_BIN" 2>"$WORK/session.log"; }
    read -r -t "$E2E_TIMEOUT" -u "${SESSION[0]}" SESSION_ADDRESS || fail "the session manager did not start"
    export SESSION_MANAGER=$SESSION_ADDRESS
}

session_do() { printf '%s\n' "$1" >&"${SESSION[1]}"; }

session_says() {
    local line
    read -r -t "$E2E_TIMEOUT" -u "${SESSION[0]}" line || fail "the session manager said nothing; expected \"$1\""
    [ "$line" = "$1" ] || fail "the session manager said \"$line\", expected \"$1\""
}

# --- The screens -----------------------------------------------------------

MAIN_CAPTION='Velmora Version 1.4'

# Main screen, client coordinates (before the menu bar is added): the points
# box of term N (1 to 10) and of the totals (11) at x 164, the hours box at
# x 384, row N at y 25 + 32 (N - 1); the cumulative box and the buttons in
# the right-hand column.
main_points_x=164
main_hours_x=384
main_row_y() { echo $((25 + 32 * ($1 - 1) + MB)); }
main_cumulative() { echo "476 $((57 + MB))"; }
main_update_cumulative() { echo "480 $((108 + MB))"; }
main_clear_all() { echo "480 $((252 + MB))"; }

open_main() {
    MAIN=$(window "$MAIN_CAPTION")
    MB=$(menu_bar_height "$MAIN")
    [ "$MB" -gt 0 ] || fail "the main screen has no menu bar above its client area"
}

# "Terms 1-5" is the second menu: open "File" with a click, move right, and
# take the first entry, "First Term".
open_first_term_from_menu() {
    click "$MAIN" 15 $((MB / 2))
    sleep 0.2
    keys Right Return
    TERM1=$(window 'First Term')
    wait_for "the main screen to go" window_gone "$MAIN_CAPTION"
}

# First term screen (no menu bar): class k grade box at x 168, hours box at
# x 376, row k at y 17 + 40 (k - 1); the totals row at y 257, the term GPA
# box at x 476; "Main Menu" and "Update" in the right-hand column.
term_grade_x=168
term_hours_x=376
term_row_y() { echo $((17 + 40 * ($1 - 1))); }
term_totals_y=257
term_gpa_x=476
term_main_menu() { echo "480 76"; }
term_update() { echo "480 132"; }
