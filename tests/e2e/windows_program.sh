#!/usr/bin/env bash
# End-to-end runs of the Windows program under Wine: exact bytes on standard output, exit codes.
set -uo pipefail
exe=$1
wine_run=$2
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/help_expected.sh"

export LANG=en_US.UTF-8 LC_ALL= TZ=UTC
run() { "$wine_run" "$@" 2>"$work/err" </dev/null; }

crlf_lines help_en >"$work/help_en"
# Without a console the output code page is 0, the ANSI code page: 932 for Japanese.
crlf_lines help_ja | iconv -f UTF-8 -t CP932 >"$work/help_ja"

for args in "--help" "-H" "--HELP" "7 --help" "--json -h" "-h abc 5"; do
  # shellcheck disable=SC2086
  run "$exe" $args >"$work/out"
  check_equal "exit code of '$args'" 0 $?
  check_same "help page for '$args'" "$work/help_en" "$work/out"
done

# Name, version and company come from the version block, not from the file's name.
cp "$exe" "$work/Renamed.exe"
run "$work/Renamed.exe" --help >"$work/out"
check_same "help page of a renamed exe" "$work/help_en" "$work/out"

LANG=ja_JP.UTF-8 run "$exe" --help >"$work/out"
check_same "Japanese help page" "$work/help_ja" "$work/out"

# Wine's event-log query is a stub that fails with error 0: an unreported failure.
run "$exe" --csv >"$work/out"
check_equal "csv under Wine: exit code" 2 $?
check_equal "csv under Wine: no output" "" "$(cat "$work/out")"
check_equal "csv under Wine: the error" "Error: EvtQuery failed (Windows error 0)" \
  "$(tr -d '\r' <"$work/err")"

finish
