#!/usr/bin/env bash
# End-to-end runs of the Linux program: exact bytes on standard output, exit codes, input.
set -uo pipefail
zandrel=$1
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/help_expected.sh"

export LANG=en_US.UTF-8 LC_ALL= LC_TIME= LC_MESSAGES= LANGUAGE= TZ=UTC
unset ZANDREL_EVENTLOG_DIR

crlf_lines help_en >"$work/help_en"
crlf_lines help_ja >"$work/help_ja"

# The help page wins over everything else on the command line, reads nothing and exits 0.
for args in "--help" "-h" "-H" "--HELP" "--Help" "7 --help" "--json -h" "-h abc 5" "--csv -h 7"; do
  # shellcheck disable=SC2086
  "$zandrel" $args >"$work/out" 2>"$work/err" </dev/null
  check_equal "exit code of '$args'" 0 $?
  check_same "help page for '$args'" "$work/help_en" "$work/out"
  check_equal "standard error of '$args'" "" "$(cat "$work/err")"
done

# The help page reads no line: with input that never ends it must still return.
timeout 10 "$zandrel" --help >"$work/out" < <(exec sleep 30 2>/dev/null)
check_equal "help does not wait for input" 0 $?

# The catalogue follows the user-interface language, the rest of the page does not change.
LANG=ja_JP.UTF-8 "$zandrel" --help >"$work/out" </dev/null
check_same "Japanese help page" "$work/help_ja" "$work/out"
LANG=en_US.UTF-8 LANGUAGE=ja "$zandrel" -h >"$work/out" </dev/null
check_same "LANGUAGE chooses the texts" "$work/help_ja" "$work/out"
LANG=ja_JP.UTF-8 LANGUAGE=en_US "$zandrel" -h >"$work/out" </dev/null
check_same "English texts with a Japanese culture" "$work/help_en" "$work/out"
# Locale names are matched without regard to case.
LANG=JA_JP.UTF-8 "$zandrel" --help >"$work/out" </dev/null
check_same "Japanese help page from an upper-case LANG" "$work/help_ja" "$work/out"
LANG=en_US.UTF-8 LANGUAGE=JA_jp "$zandrel" -h >"$work/out" </dev/null
check_same "Japanese texts from a mixed-case LANGUAGE" "$work/help_ja" "$work/out"

# A reader that goes away early must not kill the program with a signal.
"$zandrel" --help | head -c 1 >"$work/out"
status=("${PIPESTATUS[@]}")
check_equal "help into head -c 1: exit code" 0 "${status[0]}"
check_equal "help into head -c 1: first byte" "Z" "$(cat "$work/out")"

# Output that cannot be written is a failure: the write error's line and exit code 2.
"$zandrel" --help >/dev/full 2>"$work/err" </dev/null
check_equal "help to a full device: exit code" 2 $?
check_equal "help to a full device: the error" \
  $'Error: Writing to standard output failed (Windows error 112)\r' "$(cat "$work/err")"

finish
