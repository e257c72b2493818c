#!/usr/bin/env bash
# The Windows program under Wine with the user's regional formats changed in the registry.
# The changes go to a registry of this test's own: the other tests share the build's prefix.
set -uo pipefail
exe=$1
wine_run=$2
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/help_expected.sh"

export LANG=en_US.UTF-8 LC_ALL= TZ=UTC
run() { "$wine_run" "$@" 2>"$work/err" </dev/null; }

# A prefix made of copies of the build prefix's registry files; drive C: stays shared, since
# nothing here writes to it.
shared=${ZANDREL_WINEPREFIX:-${WINEPREFIX:-$HOME/.wine}}
export ZANDREL_WINEPREFIX=$work/prefix
mkdir -p "$ZANDREL_WINEPREFIX/dosdevices"
cp -p "$shared"/*.reg "$shared/.update-timestamp" "$ZANDREL_WINEPREFIX/"
ln -s "$shared/drive_c" "$ZANDREL_WINEPREFIX/dosdevices/c:"
ln -s / "$ZANDREL_WINEPREFIX/dosdevices/z:"
# This prefix's server goes before its files do.
trap 'WINEPREFIX=$ZANDREL_WINEPREFIX wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

crlf_lines help_en >"$work/help_en"

# Formats that cannot be read: an unclosed quote in the short date, a trailing backslash in
# the long time. They are needed only for their separators, so no run may fail on them.
printf '%s\r\n' 'REGEDIT4' '' '[HKEY_CURRENT_USER\Control Panel\International]' \
  "\"sShortDate\"=\"M/d/yyyy'\"" '"sTimeFormat"="h:mm:ss tt\\"' >"$work/formats.reg"
run reg import "Z:${work//\//\\}\\formats.reg" >/dev/null
check_equal "formats written to the registry" 0 $?

run "$exe" -h >"$work/out"
check_equal "help with unreadable formats: exit code" 0 $?
check_same "help with unreadable formats" "$work/help_en" "$work/out"

# Past the culture to the log: Wine's event-log query is a stub that fails with error 0.
run "$exe" --json >"$work/out"
check_equal "json with unreadable formats: exit code" 2 $?
check_equal "json with unreadable formats: no output" "" "$(cat "$work/out")"
check_equal "json with unreadable formats: the error" \
  "Error: EvtQuery failed (Windows error 0)" "$(tr -d '\r' <"$work/err")"

finish
