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

# Memory that runs out before the main flow (the arguments' conversion, the platform's set-up)
# ends the run like any other failure: one error line, exit code 2, and in the table form one line
# read. Swept over address-space limits around the least the program loads in, with about 1 MB of
# arguments; a limit too small for the loader itself (exit 127) is not the program's. Not in the
# sanitizer build, whose shadow memory needs far more address space.
if [ -z "${ZANDREL_SANITIZED:-}" ]; then
  long=$(head -c 131000 /dev/zero | tr '\0' 'a')
  printf 'typed\nleft\n' >"$work/in"
  for form in table --json; do
    options=(-h)
    [ "$form" = table ] || options=("$form" -h)
    ran_out=0
    for limit in $(seq 30 2 90); do
      exec 3<"$work/in"
      prlimit --as=$((limit * 1000000)) "$zandrel" "${options[@]}" "$long" "$long" "$long" \
        "$long" "$long" "$long" "$long" "$long" <&3 >"$work/out" 2>"$work/err"
      status=$?
      position=$(awk '/^pos:/ { print $2 }' "/proc/$$/fdinfo/3")
      exec 3<&-
      case $status in
        127) ;;
        0) check_same "$form, ${limit} MB: the help page" "$work/help_en" "$work/out" ;;
        2)
          ran_out=$((ran_out + 1))
          check_equal "$form, ${limit} MB: out of memory" $'Error: Out of memory\r\nx' \
            "$(cat "$work/err"; echo x)"
          check_equal "$form, ${limit} MB: nothing on standard output" 0 "$(wc -c <"$work/out")"
          expected_position=0
          [ "$form" = table ] && expected_position=6
          check_equal "$form, ${limit} MB: input read" "$expected_position" "$position"
          ;;
        *) check_equal "$form, ${limit} MB: exit code" "0, 2 or 127" "$status" ;;
      esac
    done
    check_equal "$form: some limit runs out of memory" 1 "$((ran_out > 0))"
  done
fi

finish
