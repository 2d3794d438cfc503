#!/bin/sh
# Runs the keychain test program (first argument, the rest passed on) on a private session bus
# with a gnome-keyring daemon of its own: its home, data and runtime folders are a temporary folder
# removed at the end, and its login keyring is created and unlocked with a test password. When
# the bus or the daemon cannot start, the program still runs and skips its case with the reason.
program=$1
shift
export OVALDRA_PRIVATE_KEYRING=1
if ! command -v dbus-run-session >/dev/null 2>&1 \
    || ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
    OVALDRA_KEYRING_UNAVAILABLE="dbus-run-session or gnome-keyring-daemon is not installed" \
        exec "$program" "$@"
fi
if ! dbus-run-session -- true >/dev/null 2>&1; then
    OVALDRA_KEYRING_UNAVAILABLE="dbus-run-session could not start a session bus" \
        exec "$program" "$@"
fi
home=$(mktemp -d) || exit 1
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run XDG_CURRENT_DESKTOP=none \
    dbus-run-session -- sh -c '
        if ! out=$(printf "%s" "ovaldra-test-keyring" \
            | gnome-keyring-daemon --unlock --components=secrets 2>&1); then
            export OVALDRA_KEYRING_UNAVAILABLE="gnome-keyring-daemon did not start: $out"
        fi
        exec "$@"' keychain "$program" "$@"
