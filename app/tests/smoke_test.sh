#!/usr/bin/env bash
# Starts the built program the way a user would and checks how it starts.
#
#   smoke_test.sh run      <program> <resources>  starts, is still running after 10 s, and has
#                                                 written nothing to standard error; then ended
#   smoke_test.sh noskin   <program> <resources>  without any skin: ends with status 1 and says
#                                                 which skin it could not load
#   smoke_test.sh fallback <program> <resources>  the settings name a broken skin: says so,
#                                                 starts with the grey skin and keeps running
#
# Every run gets a fresh home, settings and storage folder, the offscreen platform, "--nosplash"
# and no web address (so no network request is made).
set -u
mode=$1
program=$2
resources=$3

work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$work/runtime"
export OVALDRA_STORAGE_DIR="$work/storage"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$OVALDRA_STORAGE_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
# A leak report still fails the run through the exit status; the list of suppressions used is
# not written among the program's messages.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
unset QT_LOGGING_RULES QT_MESSAGE_PATTERN http_proxy https_proxy HTTP_PROXY HTTPS_PROXY
errors="$work/stderr.txt"

fail() {
    echo "FAIL: $*"
    echo "--- standard error of the program ---"
    cat "$errors"
    exit 1
}

# The offscreen platform's own warnings for window operations it does not implement (a shown
# window's size limits, and the native OpenGL views of the workspace being re-parented, raised
# and lowered when the panes are laid out); they are Qt's, not the program's, and are the only
# lines left out.
platform_noise='^This plugin does not support \(propagateSizeHints()\|setParent!\|raise()\|lower()\)$'

# Standard error without the offscreen platform's own lines.
our_errors() {
    grep -v -e "$platform_noise" "$errors"
}

# Starts the program in the background, lets it run 10 s, checks that it still runs and ends it.
run_for_ten_seconds() {
    "$program" --nosplash 2>"$errors" &
    pid=$!
    sleep 10
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        pid=
        fail "the program ended by itself within 10 s with status $status"
    fi
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null
    pid=
}

case "$mode" in
run)
    export OVALDRA_RESOURCES_DIR="$resources"
    run_for_ten_seconds
    [ -z "$(our_errors)" ] || fail "the program wrote to standard error"
    ;;
noskin)
    mkdir -p "$work/empty"
    export OVALDRA_RESOURCES_DIR="$work/empty"
    timeout -s KILL 120 "$program" --nosplash 2>"$errors"
    status=$?
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    expected="Cannot load the skin \"skin_gray\" from $work/empty/skin_gray: the folder does not exist"
    [ "$(cat "$errors")" = "$expected" ] || fail "expected exactly: $expected"
    ;;
fallback)
    cp -r "$resources" "$work/resources"
    mkdir -p "$work/resources/skin_black"
    printf '<ltstyle>\n  <size id="broken"\n' >"$work/resources/skin_black/styles.xml"
    export OVALDRA_RESOURCES_DIR="$work/resources"
    # QSettings' file of organisation "Lathmere", application "Ovaldra"; keys outside a group
    # sit in [General] with their ':' escaped.
    mkdir -p "$XDG_CONFIG_HOME/Lathmere"
    printf '[General]\nGeneral%%3A%%3ACurrentTheme=skin_black\n' >"$XDG_CONFIG_HOME/Lathmere/Ovaldra.conf"
    run_for_ten_seconds
    first="Cannot load the skin \"skin_black\" from $work/resources/skin_black: "
    second="Starting with the skin \"skin_gray\" instead."
    [ "$(our_errors | wc -l)" -eq 2 ] || fail "expected two lines"
    case "$(our_errors | sed -n 1p)" in
    "$first"?*) ;;
    *) fail "first line should start with: $first" ;;
    esac
    [ "$(our_errors | sed -n 2p)" = "$second" ] || fail "second line should be: $second"
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
echo "PASS: $mode"
