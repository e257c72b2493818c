#!/usr/bin/env bash
# End-to-end runs of the Linux program over System logs written here: the three forms byte
# for byte, the query window, the reported and the other failures, pipes and input.
set -uo pipefail
zandrel=$1
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/eventlog_fixture.sh"

export LANG=en_US.UTF-8 LC_ALL= LC_TIME= LC_MESSAGES= LANGUAGE=
log="$work/log"
mkdir -p "$log"
export ZANDREL_EVENTLOG_DIR="$log"
user=S-1-5-21-1-2-3-1001
printf '%s\tDESK-01\tuser01\t1\n' "$user" >"$log/accounts.tsv"
sample_log "$user" >"$log/System.xml"
days=$(days_since 2025-03-01)

TZ=Asia/Tokyo "$zandrel" "$days" --csv >"$work/out" 2>"$work/err"
check_equal "csv exit code" 0 $?
printf '%s\r\n' "Time,Action,UserName,DurationMinutes" \
  '2025-03-14 17:02:11,Logon,"DESK-01\user01",' \
  '2025-03-15 02:45:30,Logoff,"DESK-01\user01",583' \
  '2025-03-15 10:00:00,Logoff,"NT AUTHORITY\SYSTEM",' \
  '2025-03-17 18:00:00,Logon,"S-1-5-21-9-9-9-1004",' >"$work/expected"
check_same "csv in Tokyo" "$work/expected" "$work/out"
check_equal "csv writes nothing to standard error" "" "$(cat "$work/err")"

TZ=America/New_York "$zandrel" --json "$days" --csv >"$work/out"
printf '%s\r\n' '[' '  {' \
  '    "Time": "2025-03-14T04:02:11.5327044-04:00",' '    "Action": "Logon",' \
  '    "UserName": "DESK-01\\user01",' '    "DurationMinutes": null' '  },' '  {' \
  '    "Time": "2025-03-14T13:45:30.25-04:00",' '    "Action": "Logoff",' \
  '    "UserName": "DESK-01\\user01",' '    "DurationMinutes": 583' '  },' '  {' \
  '    "Time": "2025-03-14T21:00:00-04:00",' '    "Action": "Logoff",' \
  '    "UserName": "NT AUTHORITY\\SYSTEM",' '    "DurationMinutes": null' '  },' '  {' \
  '    "Time": "2025-03-17T05:00:00-04:00",' '    "Action": "Logon",' \
  '    "UserName": "S-1-5-21-9-9-9-1004",' '    "DurationMinutes": null' '  }' ']' \
  >"$work/expected"
check_same "json in New York" "$work/expected" "$work/out"

# The table waits for one line; the day changes bring blank lines.
printf '\n' | TZ=Asia/Tokyo "$zandrel" "$days" >"$work/out"
check_equal "table exit code" 0 $?
printf '%s\r\n' $'03/14(Fri) 17:02\tLogon \tDESK-01\\user01' "" \
  $'03/15(Sat) 02:45\tLogoff\tDESK-01\\user01\t9h 43m' \
  $'03/15(Sat) 10:00\tLogoff\tNT AUTHORITY\\SYSTEM' "" \
  $'03/17(Mon) 18:00\tLogon \tS-1-5-21-9-9-9-1004' "" "Ostrelle" "Zandrel Ver.26.6.13.0" \
  "Press Enter to exit." >"$work/expected"
check_same "table answered with Enter" "$work/expected" "$work/out"

# The query gives the events in record order, whatever order the file holds them in: the sample's
# events newest first, shuffled, and as Windows PowerShell 5.1 exports them (UTF-16, CR LF, newest
# first) give the sample's bytes in every form.
sample_log "$user" >"$work/sample"
# runs NAME: the three forms of the runs above into NAME.csv, NAME.json and NAME.table.
runs() {
  TZ=Asia/Tokyo "$zandrel" "$days" --csv >"$work/$1.csv"
  TZ=America/New_York "$zandrel" "$days" --json >"$work/$1.json"
  printf '\n' | TZ=Asia/Tokyo "$zandrel" "$days" >"$work/$1.table"
}
cp "$work/sample" "$log/System.xml"
runs sample
reorder 6 5 4 3 2 1 <"$work/sample" >"$work/newest-first"
reorder 4 1 6 3 5 2 <"$work/sample" >"$work/shuffled"
powershell_export 6 5 4 3 2 1 <"$work/sample" >"$work/powershell"
for order in newest-first shuffled powershell; do
  cp "$work/$order" "$log/System.xml"
  runs "$order"
  for form in csv json table; do
    check_same "$order: $form" "$work/sample.$form" "$work/$order.$form"
  done
done
cp "$work/sample" "$log/System.xml"

# A reader that stops after the header must not end the program with a signal.
TZ=Asia/Tokyo "$zandrel" "$days" --csv | head -n 1 >"$work/out"
status=("${PIPESTATUS[@]}")
check_equal "csv into head -n 1: exit code" 0 "${status[0]}"
check_equal "csv into head -n 1: the header" "Time,Action,UserName,DurationMinutes" \
  "$(tr -d '\r' <"$work/out")"

# The window starts at midnight UTC of the local date that many days back.
for zone in Asia/Tokyo America/New_York; do
  window_log "$zone" "$user" >"$log/System.xml"
  TZ=$zone "$zandrel" 3 --csv >"$work/out"
  check_equal "window in $zone: the event at the start and none before it" 2 \
    "$(wc -l <"$work/out")"
done

# Default 30 days; 0 is today; a negative count starts in the future.
day_count_log "$user" >"$log/System.xml"
for case in ":3" "0:2" "-1:1" "30:3" "31:4"; do
  count=${case%%:*}
  lines=${case##*:}
  # shellcheck disable=SC2086
  TZ=Asia/Tokyo "$zandrel" $count --csv >"$work/out"
  check_equal "day count '$count'" "$lines" "$(wc -l <"$work/out")"
done

# Reported failures: the catalogue's line, exit code 1, nothing else; a line read only for the table.
red_denied=$'Error: Access denied. Please run as Administrator.\r\n'
red_missing=$'Error: The specified event log was not found.\r\n'
rm -f "$log/System.xml"
"$zandrel" --csv >"$work/out" 2>"$work/err" </dev/null
check_equal "missing log: exit code" 1 $?
check_equal "missing log: the line" "${red_missing}x" "$(cat "$work/out"; echo x)"
check_equal "missing log: nothing on standard error" "" "$(cat "$work/err")"
ZANDREL_EVENTLOG_DIR= "$zandrel" --json >"$work/out" </dev/null
check_equal "no log directory: exit code" 1 $?
mkdir "$log/System.xml"
printf 'typed\nleft\n' >"$work/in"
"$zandrel" >"$work/out" 2>"$work/err" <"$work/in"
check_equal "unreadable log: exit code" 1 $?
check_equal "unreadable log: the line" "${red_denied}x" "$(cat "$work/out"; echo x)"
check_equal "unreadable log: nothing on standard error" "" "$(cat "$work/err")"
rmdir "$log/System.xml"

# Other failures: one "Error: ..." line on standard error, exit code 2, no output.
echo "<Events><Event>" >"$log/System.xml"
"$zandrel" --csv >"$work/out" 2>"$work/err" </dev/null
check_equal "malformed log: exit code" 2 $?
check_equal "malformed log: no output" "" "$(cat "$work/out")"
check_equal "malformed log: the error" "Error: EvtQuery failed (Windows error 13)" \
  "$(tr -d '\r' <"$work/err")"
# A raw control character is no XML: a user name holding escape sequences, which the table would
# pass to the terminal (retitling it, clearing the screen), makes the log invalid data.
{
  echo "<Events>"
  winlogon 7001 2025-03-14T08:02:11Z $'\e]0;owned\a\e[2Juser'
  echo "</Events>"
} >"$log/System.xml"
for form in "" --csv; do
  # shellcheck disable=SC2086
  TZ=UTC "$zandrel" "$days" $form >"$work/out" 2>"$work/err" </dev/null
  check_equal "escape in a value '$form': exit code" 2 $?
  check_equal "escape in a value '$form': no output" "" "$(cat "$work/out")"
  check_equal "escape in a value '$form': the error" \
    $'Error: EvtQuery failed (Windows error 13)\r' "$(cat "$work/err")"
done
"$zandrel" -2147483648 --json >"$work/out" 2>"$work/err" </dev/null
check_equal "no window: exit code" 2 $?
check_equal "no window: no output" "" "$(cat "$work/out")"
grep -q "^Error: The day count -2147483648 " "$work/err"
check_equal "no window: the error names the day count" 0 $?

# Standard output on a full device: every form ends with the write error's line and exit code 2.
{
  echo "<Events>"
  winlogon 7001 2025-03-14T08:02:11Z "$user"
  echo "</Events>"
} >"$log/System.xml"
for form in --csv --json ""; do
  # shellcheck disable=SC2086
  TZ=UTC "$zandrel" "$days" $form >/dev/full 2>"$work/err" </dev/null
  check_equal "full device '$form': exit code" 2 $?
  check_equal "full device '$form': the error" \
    $'Error: Writing to standard output failed (Windows error 112)\r' "$(cat "$work/err")"
done

# The closing read ends at a lone CR: it does not wait for a LF that the writer may never send.
mkfifo "$work/slow"
(printf 'x\r' && exec sleep 30) >"$work/slow" 2>/dev/null &
writer=$!
TZ=UTC timeout 10 "$zandrel" "$days" >"$work/out" <"$work/slow"
check_equal "table answered with a lone CR: exit code" 0 $?
kill "$writer" 2>/dev/null
printf '%s\r\n' $'03/14(Fri) 08:02\tLogon \tDESK-01\\user01' "" "Ostrelle" \
  "Zandrel Ver.26.6.13.0" "Press Enter to exit." >"$work/expected"
check_same "table answered with a lone CR" "$work/expected" "$work/out"

# Written to a file, rows make no descriptor queries: one row and three make the same fcntl and
# ioctl calls.
if strace -o /dev/null true 2>/dev/null; then
  queries=()
  for n in 1 3; do
    {
      echo "<Events>"
      for i in $(seq "$n"); do winlogon 7001 "2025-03-14T08:0$i:00Z" "$user"; done
      echo "</Events>"
    } >"$log/System.xml"
    TZ=UTC strace -f -qq -e trace=fcntl,ioctl -o "$work/trace" "$zandrel" "$days" \
      >"$work/out" </dev/null
    queries+=("$(wc -l <"$work/trace")")
  done
  check_equal "descriptor queries for one row and for three" "${queries[0]}" "${queries[1]}"
else
  echo "SKIP: strace cannot trace here, descriptor queries not counted"
fi

# An offset with seconds (Amsterdam's local mean time) goes to the nearest whole minute, so the
# local time and the offset written with it name the event's instant.
{
  echo "<Events>"
  winlogon 7001 1930-06-01T12:00:00Z "$user"
  echo "</Events>"
} >"$log/System.xml"
TZ=Europe/Amsterdam "$zandrel" "$(days_since 1930-06-01)" --json >"$work/out"
printf '%s\r\n' '[' '  {' '    "Time": "1930-06-01T13:20:00+01:20",' '    "Action": "Logon",' \
  '    "UserName": "DESK-01\\user01",' '    "DurationMinutes": null' '  }' ']' >"$work/expected"
check_same "json in Amsterdam 1930" "$work/expected" "$work/out"
TZ=Europe/Amsterdam "$zandrel" "$(days_since 1930-06-01)" --csv >"$work/out"
printf '%s\r\n' "Time,Action,UserName,DurationMinutes" \
  '1930-06-01 13:20:00,Logon,"DESK-01\user01",' >"$work/expected"
check_same "csv in Amsterdam 1930" "$work/expected" "$work/out"

# A row that the culture's calendar cannot write (the Japanese eras begin in 1868) ends the run
# before the first line: exit code 2 and nothing on standard output, in table and CSV form.
{
  echo "<Events>"
  winlogon 7001 1869-06-01T12:00:00Z "$user"
  winlogon 7001 1867-06-01T12:00:00Z "$user"
  echo "</Events>"
} >"$log/System.xml"
for form in --csv ""; do
  # shellcheck disable=SC2086
  LC_ALL='ja_JP.UTF-8@calendar=japanese' TZ=UTC "$zandrel" "$(days_since 1867-01-01)" $form \
    >"$work/out" 2>"$work/err" </dev/null
  check_equal "date before the Japanese eras '$form': exit code" 2 $?
  check_equal "date before the Japanese eras '$form': no output" "" "$(cat "$work/out")"
  check_equal "date before the Japanese eras '$form': the error" \
    $'Error: Date outside the range of the calendar\r' "$(cat "$work/err")"
done

finish
