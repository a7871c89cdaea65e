#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's journeys as a user takes them, one per CTest test.
# Usage: journeys.sh <velmora binary> <e2e_closewindow binary> <journey>
#                    <e2e_sessionmanager binary> <velmora-figures binary>
#                    <velmora-planner binary>

VELMORA=$1
CLOSE_WINDOW=$2
JOURNEY=$3
SESSION_MANAGER_BIN=$4
FIGURES=$5
PLANNER=${6:-}

. "$(dirname "$0")/driver.sh"

# The six classes of the first term, as typed (grade, hours per row), and
# what "Update" makes of them.
CLASSES=(4 3 3.67 3 3.33 4 3 3 2.67 2 2.33 1)
TERM_POINTS=53
TERM_HOURS=16
TERM_GPA=3.3125

# The field names of the first term's classes, in the order of CLASSES.
class_fields() {
    local k
    for k in 1 2 3 4 5 6; do
        echo "firstquartergpa$k firstquarterhours$k"
    done
}

# The first term's twelve class fields hold these texts, in the order of
# class_fields.
expect_class_fields() {
    local expected=("$@") i=0 name
    for name in $(class_fields); do
        expect_field "$name" "${expected[$i]}"
        i=$((i + 1))
    done
}

# First start on a fresh folder: the file is made with one empty record and
# the main screen comes up; closing it ends the program and leaves the file so.
journey_first_start() {
    start_x
    [ ! -e "$XDG_DATA_HOME/Velmora" ] || fail "the data folder exists before the first start"
    start_app
    open_main
    [ "$(xdotool getwindowname "$MAIN")" = "$MAIN_CAPTION" ] || fail "main screen caption"
    wait_for "the data file" test -s "$DATA_FILE"
    expect_record_count 1
    expect_all_fields_empty
    expect_box "$MAIN" $main_points_x "$(main_row_y 1)" 'the first term points box' ''
    expect_box "$MAIN" $(main_cumulative) 'the cumulative G.P.A box' ''
    # Start-up reads its pictures as the PNGs they are: no image format
    # plugin is loaded, and nothing of printing either.
    local mapped
    mapped=$(grep -oE '/[^ ]*/(imageformats|printsupport)/[^ ]*|/[^ ]*libcups[^ ]*' "/proc/$APP_PID/maps" | sort -u || true)
    [ -z "$mapped" ] || fail "start-up loaded: $mapped"

    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end
    expect_record_count 1
    expect_all_fields_empty
    expect_integrity
}

# Six classes typed on the first term screen, "Update", "Main Menu", a second
# term typed on the main screen, "Update Cumulative G.P.A", "E&xit", "OK":
# every figure typed and worked out is in the file.
journey_first_term() {
    start_x
    start_app
    open_main
    open_first_term_from_menu

    # The focus starts in class grade 1; Tab goes grade 1, hours 1, grade 2...
    local text
    for text in "${CLASSES[@]}"; do
        type_text "$text"
        keys Tab
    done
    click "$TERM1" $(term_update)
    expect_box "$TERM1" $term_gpa_x $term_totals_y 'the term GPA box' "$TERM_GPA"
    expect_box "$TERM1" $term_grade_x $term_totals_y 'the term points box' "$TERM_POINTS"
    expect_box "$TERM1" $term_hours_x $term_totals_y 'the term hours box' "$TERM_HOURS"
    expect_box "$TERM1" $term_grade_x "$(term_row_y 2)" 'class grade 2' 3.67

    click "$TERM1" $(term_main_menu)
    open_main
    wait_for "the first term screen to go" window_gone 'First Term'
    expect_box "$MAIN" $main_points_x "$(main_row_y 1)" 'the first term points box' "$TERM_POINTS"
    expect_box "$MAIN" $main_hours_x "$(main_row_y 1)" 'the first term hours box' "$TERM_HOURS"
    expect_box "$MAIN" $(main_cumulative) 'the cumulative G.P.A box' ''

    set_box "$MAIN" $main_points_x "$(main_row_y 2)" 38.50
    set_box "$MAIN" $main_hours_x "$(main_row_y 2)" 12
    click "$MAIN" $(main_update_cumulative)
    # 53 + 38.5 = 91.5 points over 16 + 12 = 28 hours.
    expect_box "$MAIN" $(main_cumulative) 'the cumulative G.P.A box' 3.26785714285714
    expect_box "$MAIN" $main_points_x "$(main_row_y 11)" 'the total points box' 91.5
    expect_box "$MAIN" $main_hours_x "$(main_row_y 11)" 'the total hours box' 28

    keys alt+x
    local quit
    quit=$(window 'Quit the program?')
    # "OK" has the focus when the quit screen opens.
    keys Return
    wait_app_end

    expect_integrity
    expect_record_count 1
    expect_class_fields "${CLASSES[@]}"
    expect_field quartergpa1 "$TERM_POINTS"
    expect_field quarterhours1 "$TERM_HOURS"
    expect_field quartergpa2 38.50
    expect_field quarterhours2 12
    expect_field quartergpa11 91.5
    expect_field quarterhours11 28
    expect_field secondquartergpa1 ''
}

# Figures a previous session stored are all shown again after a start;
# "Clear All" empties the record and every box, and a restart shows nothing.
journey_restart_and_clear_all() {
    start_x
    start_app
    open_main
    wait_for "the data file" test -s "$DATA_FILE"
    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end

    local stored=(quartergpa1 53 quarterhours1 16 quartergpa2 38.50 quarterhours2 ' 12'
                  quartergpa11 91.5 quarterhours11 28)
    local i=0 name
    for name in $(class_fields); do
        stored+=("$name" "${CLASSES[$i]}")
        i=$((i + 1))
    done
    store_fields "${stored[@]}"

    start_app
    open_main
    expect_box "$MAIN" $main_points_x "$(main_row_y 1)" 'the first term points box' 53
    expect_box "$MAIN" $main_hours_x "$(main_row_y 1)" 'the first term hours box' 16
    expect_box "$MAIN" $main_points_x "$(main_row_y 2)" 'the second term points box' 38.50
    expect_box "$MAIN" $main_hours_x "$(main_row_y 2)" 'the second term hours box' ' 12'
    expect_box "$MAIN" $main_points_x "$(main_row_y 11)" 'the total points box' 91.5
    expect_box "$MAIN" $main_hours_x "$(main_row_y 11)" 'the total hours box' 28
    open_first_term_from_menu
    local k
    for k in 1 2 3 4 5 6; do
        expect_box "$TERM1" $term_grade_x "$(term_row_y $k)" "class grade $k" "${CLASSES[$(((k - 1) * 2))]}"
        expect_box "$TERM1" $term_hours_x "$(term_row_y $k)" "class hours $k" "${CLASSES[$(((k - 1) * 2 + 1))]}"
    done
    click "$TERM1" $(term_main_menu)
    open_main

    click "$MAIN" $(main_clear_all)
    wait_for "the record to be cleared" field_is quartergpa1 ""
    expect_record_count 1
    expect_all_fields_empty
    expect_box "$MAIN" $main_points_x "$(main_row_y 1)" 'the first term points box after Clear All' ''
    expect_box "$MAIN" $main_hours_x "$(main_row_y 11)" 'the total hours box after Clear All' ''
    keys alt+x
    window 'Quit the program?' >/dev/null
    keys Return
    wait_app_end

    start_app
    open_main
    expect_box "$MAIN" $main_points_x "$(main_row_y 1)" 'the first term points box after a restart' ''
    expect_box "$MAIN" $main_points_x "$(main_row_y 2)" 'the second term points box after a restart' ''
    open_first_term_from_menu
    expect_box "$TERM1" $term_grade_x "$(term_row_y 1)" 'class grade 1 after a restart' ''
    "$CLOSE_WINDOW" "$TERM1"
    wait_app_end
    expect_record_count 1
    expect_all_fields_empty
}

# The close command of a term screen's window stores its figures and ends the
# program, without the main screen coming back.
journey_close_term_screen() {
    start_x
    start_app
    open_main
    open_first_term_from_menu
    type_text 3.50
    keys Tab
    type_text 4
    set_box "$TERM1" $term_grade_x "$(term_row_y 6)" 2.33
    set_box "$TERM1" $term_hours_x "$(term_row_y 6)" 1
    click "$TERM1" $(term_update)
    expect_box "$TERM1" $term_gpa_x $term_totals_y 'the term GPA box' 3.5

    "$CLOSE_WINDOW" "$TERM1"
    wait_app_end
    expect_integrity
    expect_field firstquartergpa1 3.50
    expect_field firstquarterhours1 4
    expect_field firstquartergpa6 2.33
    expect_field firstquarterhours6 1
    expect_field quartergpa1 14
    expect_field quarterhours1 4
}

# SIGKILL right after a write-back, once while the write is in progress (its
# journal on disk) and once after it: the file is sound and holds, for the
# three boxes written together, all the old texts or all the new ones.
journey_killed_after_write_back() {
    start_x
    start_app
    open_main
    wait_for "the data file" test -s "$DATA_FILE"
    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end
    store_fields quartergpa1 old1 quarterhours1 old12 quartergpa2 old2

    local round moment state
    for round in 1 2 3; do
        start_app
        open_main
        set_box "$MAIN" $main_points_x "$(main_row_y 1)" "new1-$round"
        set_box "$MAIN" $main_hours_x "$(main_row_y 1)" "new12-$round"
        set_box "$MAIN" $main_points_x "$(main_row_y 2)" "new2-$round"
        # Opening a term screen writes the main screen back.
        click "$MAIN" 15 $((MB / 2))
        sleep 0.2
        case $round in
        1)  # as soon as the write has begun: its journal is on disk
            keys Right Return
            moment="while the write-back's journal was on disk"
            local spins=0 deadline=$((SECONDS + E2E_TIMEOUT))
            until [ -e "$DATA_FILE-journal" ]; do
                spins=$((spins + 1))
                if [ $((spins % 50000)) -eq 0 ]; then
                    [ $SECONDS -lt $deadline ] || fail "no write-back began"
                    window_gone 'First Term' || { moment="after the write-back (its journal was not caught)"; break; }
                fi
            done
            kill_app ;;
        2)  # at once, whatever the program has done by then
            keys Right Return
            moment="right after the key that writes back"
            kill_app ;;
        3)  # once the term screen shows, the write-back is complete
            keys Right Return
            window 'First Term' >/dev/null
            moment="after the term screen appeared"
            kill_app ;;
        esac

        expect_integrity
        expect_record_count 1
        state="$(field quartergpa1)|$(field quarterhours1)|$(field quartergpa2)"
        log "round $round, killed $moment: stored $state"
        case $state in
        "old1|old12|old2") [ $round -ne 3 ] || fail "the completed write-back was lost" ;;
        "new1-$round|new12-$round|new2-$round") store_fields quartergpa1 old1 quarterhours1 old12 quartergpa2 old2 ;;
        *) fail "killed $moment, the file holds neither the old nor the new texts: $state" ;;
        esac
    done

    # The program starts normally on the file it was killed over.
    start_app
    open_main
    expect_box "$MAIN" $main_points_x "$(main_row_y 1)" 'the first term points box after the kills' old1
    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end
}

# The file as a first start leaves it: one record with every field empty.
make_data_file() {
    start_app
    open_main
    wait_for "the data file" test -s "$DATA_FILE"
    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end
}

# The first term's class fields and figures, in pairs for store_fields.
class_figures() {
    local i=0 name
    for name in $(class_fields); do
        echo "$name ${CLASSES[$i]}"
        i=$((i + 1))
    done
}

# A file of two records, as another program may leave it: "Clear All" leaves
# one record with every field empty, and the next start shows nothing.
journey_clear_all_two_records() {
    start_x
    make_data_file
    store_fields quartergpa1 53 quarterhours1 16 firstquartergpa1 4
    sql "INSERT INTO GPA (quartergpa1, quarterhours1, quartergpa11, secondquartergpa2)
         VALUES ('38.50', '12', '91.5', '3.67');"
    expect_record_count 2

    start_app
    open_main
    expect_box "$MAIN" $main_points_x "$(main_row_y 1)" 'the first term points box' 53
    click "$MAIN" $(main_clear_all)
    wait_for "the file to hold one record" test "$(sql 'SELECT COUNT(*) FROM GPA;')" = 1
    expect_all_fields_empty
    expect_box "$MAIN" $main_points_x "$(main_row_y 1)" 'the first term points box after Clear All' ''
    keys alt+x
    window 'Quit the program?' >/dev/null
    keys Return
    wait_app_end
    expect_record_count 1
    expect_all_fields_empty

    start_app
    open_main
    expect_box "$MAIN" $main_points_x "$(main_row_y 1)" 'the first term points box after a restart' ''
    expect_box "$MAIN" $main_points_x "$(main_row_y 11)" 'the total points box after a restart' ''
    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end
    expect_integrity
    expect_record_count 1
    expect_all_fields_empty
}

# The data file deleted while the first term screen is open: "Main Menu"
# says so and stores every figure that was on the screen, those read from
# the old file as well as the one typed, in a new file.
journey_file_deleted_while_open() {
    start_x
    make_data_file
    # shellcheck disable=SC2046 # the pairs split into words on purpose
    store_fields quartergpa1 "$TERM_POINTS" quarterhours1 "$TERM_HOURS" quartergpa2 38.50 $(class_figures)

    start_app
    open_main
    open_first_term_from_menu
    expect_box "$TERM1" $term_grade_x "$(term_row_y 1)" 'class grade 1' "${CLASSES[0]}"
    set_box "$TERM1" $term_grade_x "$(term_row_y 6)" 1.67
    rm -f "$DATA_FILE"
    [ ! -e "$DATA_FILE" ] || fail "the data file is still there"

    click "$TERM1" $(term_main_menu)
    window 'Velmora' >/dev/null
    keys Return
    open_main
    wait_for "the first term screen to go" window_gone 'First Term'
    expect_box "$MAIN" $main_points_x "$(main_row_y 1)" 'the first term points box' "$TERM_POINTS"
    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end

    expect_integrity
    expect_record_count 1
    local expected=("${CLASSES[@]}")
    expected[10]=1.67
    expect_class_fields "${expected[@]}"
    expect_field quartergpa1 "$TERM_POINTS"
    expect_field quarterhours1 "$TERM_HOURS"
    # Only on the main screen, which was not open: it was in the deleted file alone.
    expect_field quartergpa2 ''
}

# SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C, a closed terminal): the
# figures typed on the main screen and on a term screen, which no switch of
# screens has stored, are in the file once the program has ended by the
# signal, and its lock file is gone.
journey_signals_keep_typed_figures() {
    start_x
    local signal number round=0
    for signal in TERM INT HUP; do
        round=$((round + 1))
        number=$(kill -l "$signal")

        start_app
        open_main
        set_box "$MAIN" $main_points_x "$(main_row_y 3)" "3$round.50"
        set_box "$MAIN" $main_hours_x "$(main_row_y 3)" "1$round"
        expect_box "$MAIN" $main_hours_x "$(main_row_y 3)" 'the third term hours box' "1$round"
        kill -s "$signal" "$APP_PID"
        wait_app_status $((128 + number))
        expect_field quartergpa3 "3$round.50"
        expect_field quarterhours3 "1$round"
        [ ! -e "$LOCK_FILE" ] || fail "SIG$signal left the lock file behind"

        start_app
        open_main
        open_first_term_from_menu
        set_box "$TERM1" $term_grade_x "$(term_row_y 1)" "$round.67"
        set_box "$TERM1" $term_hours_x "$(term_row_y 1)" "$round"
        expect_box "$TERM1" $term_hours_x "$(term_row_y 1)" 'class hours 1' "$round"
        kill -s "$signal" "$APP_PID"
        wait_app_status $((128 + number))
        expect_field firstquartergpa1 "$round.67"
        expect_field firstquarterhours1 "$round"
        log "SIG$signal: the figures of both screens were stored"
    done
    expect_integrity
    expect_record_count 1
}

# A second start while Velmora runs on the same file brings the running copy
# forward and ends: one copy stays, with what was typed in it. The two meet
# on the session bus. A copy killed outright leaves its lock file behind;
# the next start takes it over.
journey_second_start() {
    start_x
    start_session_bus
    start_app
    open_main
    set_box "$MAIN" $main_points_x "$(main_row_y 4)" 44.5
    wait_for "the lock file" test -s "$LOCK_FILE"
    [ "$(head -n1 "$LOCK_FILE")" = "$APP_PID" ] || fail "the lock file names $(head -n1 "$LOCK_FILE"), not $APP_PID"
    # The input focus elsewhere, as when another program is in front; the
    # pointer then passes over the window, so that the running copy's
    # request for the focus is newer than the focus change (without a
    # window manager the X server judges by those times alone).
    xdotool windowfocus "$(xdotool search --maxdepth 0 --name '' | head -n1)"
    [ "$(xdotool getwindowfocus)" != "$MAIN" ] || fail "the focus could not be moved away"
    xdotool mousemove --window "$MAIN" 30 30
    sleep 0.3

    RUNS=$((RUNS + 1))
    local status=0
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 timeout "$E2E_TIMEOUT" "$VELMORA" >"$WORK/app$RUNS.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "the second start ended with status $status"
    grep -q 'already open' "$WORK/app$RUNS.log" || fail "the second start did not say that Velmora is already open"
    app_running || fail "the running copy ended"
    [ "$(find_windows "$MAIN_CAPTION" | wc -l)" -eq 1 ] || fail "more than one main screen is shown"
    wait_for "the running copy's window to take the focus" test "$(xdotool getwindowfocus 2>/dev/null)" = "$MAIN"
    expect_box "$MAIN" $main_points_x "$(main_row_y 4)" 'the fourth term points box' 44.5

    kill_app
    [ -e "$LOCK_FILE" ] || fail "a killed copy's lock file is gone"
    start_app
    open_main
    wait_for "the lock to be taken over" test "$(head -n1 "$LOCK_FILE")" = "$APP_PID"
    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end
    [ ! -e "$LOCK_FILE" ] || fail "the lock file stays after the end"
}

# The X server goes away under a running Velmora: the program ends, and what
# was typed on its screen is in the file; the next start takes over the lock
# file it left.
journey_display_lost() {
    local how
    for how in TERM KILL; do
        start_x
        start_app
        open_main
        if [ "$how" = TERM ]; then
            set_box "$MAIN" $main_points_x "$(main_row_y 5)" 55.5
            expect_box "$MAIN" $main_points_x "$(main_row_y 5)" 'the fifth term points box' 55.5
        else
            open_first_term_from_menu
            type_text 5.67
            expect_box "$TERM1" $term_grade_x "$(term_row_y 1)" 'class grade 1' 5.67
        fi
        kill -s "$how" "$XVFB_PID"
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
        wait_app_status 1
    done
    expect_field quartergpa5 55.5
    expect_field firstquartergpa1 5.67

    start_x
    start_app
    open_main
    expect_box "$MAIN" $main_points_x "$(main_row_y 5)" 'the fifth term points box' 55.5
    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end
    expect_integrity
}

# The desktop session: a checkpoint stores what was typed and the program
# goes on; a logout stores it, and the session's "die" ends the program. A
# "die" with no save before it stores what was typed on a term screen.
journey_session_end() {
    start_x
    start_session
    start_app
    session_says registered
    open_main
    set_box "$MAIN" $main_points_x "$(main_row_y 6)" 66.5
    expect_box "$MAIN" $main_points_x "$(main_row_y 6)" 'the sixth term points box' 66.5
    session_do checkpoint
    session_says saved
    expect_field quartergpa6 66.5
    app_running || fail "a checkpoint of the session ended the program"

    set_box "$MAIN" $main_points_x "$(main_row_y 7)" 77.5
    expect_box "$MAIN" $main_points_x "$(main_row_y 7)" 'the seventh term points box' 77.5
    session_do logout
    session_says saved
    expect_field quartergpa7 77.5
    session_do die
    session_says gone
    wait_app_end
    [ ! -e "$LOCK_FILE" ] || fail "the session's end left the lock file behind"

    start_app
    session_says registered
    open_main
    open_first_term_from_menu
    set_box "$TERM1" $term_grade_x "$(term_row_y 1)" 6.67
    expect_box "$TERM1" $term_grade_x "$(term_row_y 1)" 'class grade 1' 6.67
    session_do die
    session_says gone
    wait_app_end
    expect_field firstquartergpa1 6.67

    # A "die" while another program keeps the file locked: no question holds
    # the end up; the program says on its error output what it could not
    # store.
    start_app
    session_says registered
    open_main
    set_box "$MAIN" $main_points_x "$(main_row_y 8)" 88.5
    expect_box "$MAIN" $main_points_x "$(main_row_y 8)" 'the eighth term points box' 88.5
    hold_file
    session_do die
    wait_app_end
    release_file
    grep -q 'figures typed on its screen could not all be stored' "$WORK/app$RUNS.log" ||
        fail "the program did not say that the figures were not stored"
    # Said once the program has ended: nothing about figures still on a screen.
    ! grep -q 'still on the screen' "$WORK/app$RUNS.log" ||
        fail "the ended program says its figures are still on the screen: $(cat "$WORK/app$RUNS.log")"
    expect_field quartergpa8 ''
    expect_integrity
}

# Where no session bus runs, Velmora starts none (libdbus would autolaunch
# one through dbus-launch, found on the PATH), not at start-up and not for
# "Print"; it has no process of its own while it runs, and none is left.
journey_no_process_left() {
    start_x
    local marker=$WORK/dbus-launch-called
    mkdir "$WORK/bin"
    printf '#!/bin/sh\ntouch "%s"\nexit 1\n' "$marker" >"$WORK/bin/dbus-launch"
    chmod +x "$WORK/bin/dbus-launch"
    export PATH=$WORK/bin:$PATH
    unset DBUS_SESSION_BUS_ADDRESS
    local daemons_before
    daemons_before=$(pgrep -x dbus-daemon | sort || true)

    start_app
    open_main
    # "File", then its first entry, "Print"; the printer dialog is cancelled.
    click "$MAIN" 15 $((MB / 2))
    sleep 0.2
    keys Down Return
    local dialog
    dialog=$(window 'Print')
    keys Escape
    wait_for "the printer dialog to go" window_gone 'Print'
    [ -z "$(pgrep -P "$APP_PID" || true)" ] || fail "Velmora runs processes: $(pgrep -a -P "$APP_PID")"

    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end
    [ ! -e "$marker" ] || fail "Velmora tried to autolaunch a session bus through dbus-launch"
    local daemons_after pid left=
    daemons_after=$(pgrep -x dbus-daemon | sort || true)
    # Only a daemon started from this journey's program counts: it has this
    # journey's folders in its environment (journeys running beside this one
    # start session buses of their own).
    for pid in $(comm -13 <(echo "$daemons_before") <(echo "$daemons_after")); do
        grep -qzF "$WORK" "/proc/$pid/environ" 2>/dev/null && left="$left $pid"
    done
    [ -z "$left" ] || fail "a dbus-daemon was left:$left"
}

# A backup put back over the data file while a screen is open keeps its
# figures: the screens store only the figures typed into them meanwhile, at
# a switch of screens and at a signal alike, and say what happened.
journey_backup_restored_while_open() {
    start_x
    make_data_file
    start_app
    open_main
    set_box "$MAIN" $main_points_x "$(main_row_y 1)" 3.5
    set_box "$MAIN" $main_hours_x "$(main_row_y 1)" 15
    open_first_term_from_menu
    click "$TERM1" $(term_main_menu)
    open_main
    wait_for "the first term screen to go" window_gone 'First Term'
    expect_field quartergpa1 3.5

    local backup=$WORK/backup.sqlite
    cp "$DATA_FILE" "$backup"
    sqlite3 -batch "$backup" "UPDATE GPA SET quartergpa1 = '2.0', quarterhours1 = '30',
                                              quartergpa2 = '8.8', quarterhours2 = '12';"
    mv "$backup" "$DATA_FILE"
    set_box "$MAIN" $main_points_x "$(main_row_y 3)" 7.25
    open_first_term_from_menu_past_a_note
    [ "$(sql 'SELECT quartergpa1, quarterhours1, quartergpa2, quarterhours2, quartergpa3 FROM GPA;')" = \
        '2.0|30|8.8|12|7.25' ] || fail "the restored figures were not kept: $(sql 'SELECT * FROM GPA;')"
    expect_box "$TERM1" $term_grade_x "$(term_row_y 1)" 'class grade 1' ''

    # Restored again while the term screen is open; a class typed, then SIGTERM.
    cp "$DATA_FILE" "$backup"
    sqlite3 -batch "$backup" "UPDATE GPA SET quartergpa1 = '4.0', firstquarterhours2 = '3';"
    mv "$backup" "$DATA_FILE"
    set_box "$TERM1" $term_grade_x "$(term_row_y 2)" 3.67
    kill -s TERM "$APP_PID"
    wait_app_status $((128 + $(kill -l TERM)))
    grep -q 'was replaced by another file while this screen was open' "$WORK/app$RUNS.log" ||
        fail "the program did not say that the file was replaced: $(cat "$WORK/app$RUNS.log")"
    [ "$(sql 'SELECT quartergpa1, quarterhours1, quartergpa2, firstquartergpa2, firstquarterhours2 FROM GPA;')" = \
        '4.0|30|8.8|3.67|3' ] || fail "the second restore was not kept: $(sql 'SELECT * FROM GPA;')"
    expect_integrity
    expect_record_count 1
}

# Clear All pressed by mistake: velmora-figures restore brings back every
# figure typed on the screens, and the next start shows them.
field_is() { [ "$(field "$1")" = "$2" ]; }

# Figures typed on the main screen and the first term screen, then "Clear
# All": the record is empty, and a snapshot holds the figures.
type_figures_then_clear_all() {
    set_box "$MAIN" $main_points_x "$(main_row_y 1)" 53
    set_box "$MAIN" $main_hours_x "$(main_row_y 1)" 16
    set_box "$MAIN" $main_points_x "$(main_row_y 2)" 38.50
    open_first_term_from_menu
    set_box "$TERM1" $term_grade_x "$(term_row_y 1)" 4
    set_box "$TERM1" $term_hours_x "$(term_row_y 1)" 3
    click "$TERM1" $(term_main_menu)
    open_main
    wait_for "the first term screen to go" window_gone 'First Term'
    expect_field firstquartergpa1 4

    click "$MAIN" $(main_clear_all)
    wait_for "the record to be cleared" field_is quartergpa1 ""
    expect_all_fields_empty
}

# The figures of type_figures_then_clear_all are in the file again.
expect_figures_put_back() {
    expect_field quartergpa1 53
    expect_field quarterhours1 16
    expect_field quartergpa2 38.50
    expect_field firstquartergpa1 4
    expect_field firstquarterhours1 3
    expect_integrity
}

# Velmora started afresh shows the figures put back on its screens.
expect_figures_on_screens_after_restart() {
    start_app
    open_main
    expect_box "$MAIN" $main_points_x "$(main_row_y 1)" 'the first term points box' 53
    expect_box "$MAIN" $main_points_x "$(main_row_y 2)" 'the second term points box' 38.50
    open_first_term_from_menu
    expect_box "$TERM1" $term_grade_x "$(term_row_y 1)" 'class grade 1' 4
    "$CLOSE_WINDOW" "$TERM1"
    wait_app_end
}

journey_clear_all_then_restore() {
    start_x
    start_app
    open_main
    type_figures_then_clear_all
    # While the window is open, the figures are not put back under it.
    "$FIGURES" restore >"$WORK/restore-refused.log" 2>&1 && fail "restore ran while Velmora was open"
    grep -q 'Velmora is open' "$WORK/restore-refused.log" ||
        fail "restore did not say why it was refused: $(cat "$WORK/restore-refused.log")"
    expect_all_fields_empty
    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end

    "$FIGURES" restore >"$WORK/restore.log" 2>&1 || fail "restore failed: $(cat "$WORK/restore.log")"
    expect_figures_put_back

    expect_figures_on_screens_after_restart
}

# The planner beside Velmora, started as the desktop action "Undo Clear All"
# starts it; its pid in PLANNER_PID and its window in PLANNER_WIN.
start_planner() {
    env --default-signal=INT QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 "$PLANNER" "$@" >"$WORK/planner.log" 2>&1 &
    PLANNER_PID=$!
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while :; do
        PLANNER_WIN=$(find_windows 'Velmora Planner' | head -n1)
        [ -z "$PLANNER_WIN" ] || break
        kill -0 "$PLANNER_PID" 2>/dev/null || fail "the planner ended: $(cat "$WORK/planner.log")"
        [ $SECONDS -lt $deadline ] || fail "no window \"Velmora Planner\""
        sleep 0.05
    done
    xdotool windowfocus --sync "$PLANNER_WIN"
}

# Presses "Put Back..." on the History pane's newest snapshot and answers
# its question with "Put Back". The button is offered again within a second
# or two of Velmora's end: it is pressed until the question comes.
planner_put_back_newest() {
    local question deadline=$((SECONDS + E2E_TIMEOUT))
    while :; do
        xdotool windowfocus --sync "$PLANNER_WIN"
        keys alt+s Home alt+p
        sleep 0.3
        question=$(find_windows 'Put Back Figures' | head -n1)
        [ -z "$question" ] || break
        [ $SECONDS -lt $deadline ] || fail "the planner asked nothing before putting back"
    done
    xdotool windowfocus --sync "$question"
    keys alt+p
}

# Figures typed into Velmora's screens, "Clear All", then the planner's
# History pane, "Put Back": refused while Velmora is open, done once it has
# closed; Velmora's next start shows every figure.
journey_planner_undo_clear_all() {
    [ -n "$PLANNER" ] || fail "no planner given"
    start_x
    start_app
    open_main
    type_figures_then_clear_all

    start_planner --pane history
    # While Velmora is open, the planner does not put figures back under it.
    xdotool windowfocus --sync "$PLANNER_WIN"
    keys alt+s Home alt+p
    sleep 0.5
    window_gone 'Put Back Figures' || fail "the planner offered to put figures back while Velmora was open"
    expect_all_fields_empty

    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end
    planner_put_back_newest
    wait_for "the figures to be put back" field_is quartergpa1 53
    expect_figures_put_back
    "$CLOSE_WINDOW" "$PLANNER_WIN"
    wait_for "the planner to end" bash -c "! kill -0 $PLANNER_PID 2>/dev/null"
    wait "$PLANNER_PID" || fail "the planner ended with status $?"
    PLANNER_PID=

    expect_figures_on_screens_after_restart
}

# From the main screen to the first term screen, past the note the switch
# shows on the way.
open_first_term_from_menu_past_a_note() {
    click "$MAIN" 15 $((MB / 2))
    sleep 0.2
    keys Right Return
    window 'Velmora' >/dev/null
    keys Return
    TERM1=$(window 'First Term')
    wait_for "the main screen to go" window_gone "$MAIN_CAPTION"
}

# A stored figure of 50 million characters: start-up says which field is too
# long instead of laying it out, the main screen comes up at once with that
# box empty, and the field stays as it was while the other figures are stored.
journey_huge_field() {
    start_x
    make_data_file
    sql "UPDATE GPA SET quartergpa2 = hex(zeroblob(25000000)), quartergpa1 = '3.5';"
    local started=$(date +%s%N)
    start_app
    window 'Velmora' >/dev/null
    local shown=$(( ($(date +%s%N) - started) / 1000000 ))
    log "the message came $shown ms after the start; peak memory $(grep VmHWM "/proc/$APP_PID/status")"
    keys Return
    open_main
    expect_box "$MAIN" $main_points_x "$(main_row_y 1)" 'the first term points box' 3.5
    expect_box "$MAIN" $main_points_x "$(main_row_y 2)" 'the second term points box' ''
    set_box "$MAIN" $main_hours_x "$(main_row_y 2)" 14
    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end
    [ "$(sql 'SELECT length(quartergpa2), quartergpa2 = hex(zeroblob(25000000)) FROM GPA;')" = '50000000|1' ] ||
        fail "the long field was changed"
    expect_field quarterhours2 14
    expect_integrity
}

# A paste of 40,000 characters is stored whole; one past a million
# characters is refused with a message, the box keeping its text.
journey_long_paste() {
    start_x
    make_data_file
    start_app
    open_main
    local text
    seq 1 10000 | tr '\n' ' ' >"$WORK/paste"
    truncate -s 40000 "$WORK/paste"
    text=$(cat "$WORK/paste")
    [ ${#text} -eq 40000 ] || fail "the test text has ${#text} characters"
    xclip -selection clipboard -i "$WORK/paste"
    click "$MAIN" $main_points_x "$(main_row_y 4)"
    keys ctrl+a ctrl+v
    seq 1 200000 | tr '\n' ' ' >"$WORK/paste"
    truncate -s 1000001 "$WORK/paste"
    xclip -selection clipboard -i "$WORK/paste"
    set_box "$MAIN" $main_points_x "$(main_row_y 5)" 2.5
    keys ctrl+a ctrl+v
    window 'Velmora' >/dev/null
    keys Return
    wait_for "the message to go" window_gone 'Velmora'
    expect_box "$MAIN" $main_points_x "$(main_row_y 5)" 'the fifth term points box' 2.5
    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end
    [ "$(field quartergpa4)" = "$text" ] || fail "the pasted text was not stored whole: $(field quartergpa4 | wc -c) bytes"
    expect_field quartergpa5 2.5
}

# A lock file that cannot be taken over (read-only, in a folder the user may
# not write to) names a process of the user's that is not Velmora, as when
# a process id is reused: a second start signals nothing, says so in a
# message that names the lock file, and ends; that process goes on. Root
# passes every permission check, so the program runs as the user "nobody".
journey_unremovable_lock() {
    start_x
    make_data_file
    local user=65534 binary=$VELMORA as_user=()
    mkdir -p "$WORK/home"
    if [ "$(id -u)" -eq 0 ]; then
        command -v setpriv >/dev/null || { log "SKIP: setpriv is not installed"; exit 77; }
        as_user=(setpriv --reuid=$user --regid=$user --clear-groups)
        chmod 711 "$WORK"
        chown -R $user:$user "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$WORK/home"
        if ! "${as_user[@]}" test -x "$VELMORA"; then
            binary=$WORK/velmora
            cp "$VELMORA" "$binary"
            chmod 755 "$binary"
        fi
    fi

    # The user's own process, which outlives the journey by little.
    "${as_user[@]}" sleep $((E2E_TIMEOUT * 4)) &
    local sleeper=$!
    printf '%s\nvelmora\n%s\n%s\n%s\n' "$sleeper" "$(hostname)" \
        "$(cat /etc/machine-id 2>/dev/null || true)" "$(cat /proc/sys/kernel/random/boot_id)" >"$LOCK_FILE"
    [ "$(id -u)" -ne 0 ] || chown $user:$user "$LOCK_FILE"
    chmod 444 "$LOCK_FILE"
    chmod 555 "$(dirname "$LOCK_FILE")"

    RUNS=$((RUNS + 1))
    env --default-signal=INT QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 HOME="$WORK/home" \
        "${as_user[@]}" "$binary" >"$WORK/app$RUNS.log" 2>&1 &
    APP_PID=$!
    APP_STATUS=
    window 'Velmora' >/dev/null
    wait_for "the message on the error output" grep -qF "its lock file $LOCK_FILE says" "$WORK/app$RUNS.log"
    kill -0 "$sleeper" 2>/dev/null || fail "the process named in the lock file was ended"
    keys Return
    wait_app_status 1
    [ -z "$(find_windows "$MAIN_CAPTION")" ] || fail "the second start showed the main screen"
    kill -0 "$sleeper" 2>/dev/null || fail "the process named in the lock file was ended"
    [ "$(head -n1 "$LOCK_FILE")" = "$sleeper" ] || fail "the lock file was changed"
    kill "$sleeper"
    wait "$sleeper" 2>/dev/null || true
    chmod 755 "$(dirname "$LOCK_FILE")"
}

# A named pipe stands where the lock file goes: a message says so, the main
# screen comes up and works, figures are stored, and the pipe stays as it was.
journey_fifo_lock() {
    start_x
    make_data_file
    mkfifo -m 600 "$LOCK_FILE"
    start_app
    window 'Velmora' >/dev/null
    wait_for "the message on the error output" grep -qF "its lock file $LOCK_FILE: it is a named pipe" "$WORK/app$RUNS.log"
    keys Return
    open_main
    set_box "$MAIN" $main_points_x "$(main_row_y 9)" 99.5
    expect_box "$MAIN" $main_points_x "$(main_row_y 9)" 'the ninth term points box' 99.5
    "$CLOSE_WINDOW" "$MAIN"
    wait_app_end
    expect_field quartergpa9 99.5
    [ -p "$LOCK_FILE" ] || fail "the named pipe at the lock's path was changed"
}

case $JOURNEY in
first_start) journey_first_start ;;
first_term) journey_first_term ;;
restart_and_clear_all) journey_restart_and_clear_all ;;
close_term_screen) journey_close_term_screen ;;
killed_after_write_back) journey_killed_after_write_back ;;
clear_all_two_records) journey_clear_all_two_records ;;
file_deleted_while_open) journey_file_deleted_while_open ;;
signals_keep_typed_figures) journey_signals_keep_typed_figures ;;
second_start) journey_second_start ;;
display_lost) journey_display_lost ;;
session_end) journey_session_end ;;
no_process_left) journey_no_process_left ;;
backup_restored_while_open) journey_backup_restored_while_open ;;
huge_field) journey_huge_field ;;
long_paste) journey_long_paste ;;
unremovable_lock) journey_unremovable_lock ;;
fifo_lock) journey_fifo_lock ;;
clear_all_then_restore) journey_clear_all_then_restore ;;
planner_undo_clear_all) journey_planner_undo_clear_all ;;
*) fail "no journey named $JOURNEY" ;;
esac
log "PASS: $JOURNEY"
