#!/usr/bin/env bash
# End-to-end runs of the Windows program under Wine, reading the System log through the test
# wevtapi.dll: over the Linux runs' System logs its output must be the Linux program's, byte for
# byte, in every form and zone; batches of any size give the same rows; failures injected into
# each event-log call give the reported line or the error line; settings of the library that do
# not fit refuse its load with a line for each. In every run the calls must be the documented
# ones and no query or event handle may be left open.
set -uo pipefail
exe=$1
dll=$2
wine_run=$3
linux=$4
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/eventlog_fixture.sh"

export LANG=en_US.UTF-8 LC_ALL= LC_TIME= LC_MESSAGES= LANGUAGE=
unset ZANDREL_WEVTAPI_FAIL ZANDREL_WEVTAPI_BATCH
# Wine takes a library beside the exe before its own stub.
mkdir -p "$work/bin" "$work/log"
cp "$exe" "$work/bin/Zandrel.exe"
cp "$dll" "$work/bin/wevtapi.dll"
log=$work/log
calls=$work/calls.log
printf 'typed\nleft\n' >"$work/in"

# Wine sees the Unix file system as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# run_each PROGRAM ARGS...: runs a program with the input file on standard input; leaves its
# output in out, its error output in err, its exit code in status and in read whether it read
# from its input ("read" or "no read").
run_each() {
  exec 3<"$work/in"
  "$@" <&3 >"$work/out" 2>"$work/err"
  status=$?
  read=$(awk '/^pos:/ { print ($2 > 0 ? "read" : "no read") }' "/proc/$$/fdinfo/3")
  exec 3<&-
}

run_linux() { ZANDREL_EVENTLOG_DIR=$log run_each "$linux" "$@"; }

# run_windows NAME ARGS...: runs the Windows program, then checks the calls it made.
run_windows() {
  local name=$1
  shift
  rm -f "$calls"
  ZANDREL_EVENTLOG_DIR=$(windows_path "$log") ZANDREL_WEVTAPI_LOG=$(windows_path "$calls") \
    run_each "$wine_run" "$work/bin/Zandrel.exe" "$@"
  check_calls "$name"
}

escaped_query_head='<QueryList>\\r\\n  <Query Id=\\"0\\" Path=\\"System\\">\\r\\n    <Select Path=\\"System\\">\\r\\n      \*\[System\[Provider\[@Name='"'"'Microsoft-Windows-Winlogon'"'"'\] and \(EventID=7001 or EventID=7002\) and TimeCreated\[@SystemTime>='"'"
escaped_query_tail="'"'\]\]\]\\r\\n    </Select>\\r\\n  </Query>\\r\\n</QueryList>'

# check_calls NAME: the calls of the Windows run that just ended, as the event-log access
# documents them: one EvtQuery on the local computer's "System" with the 267-character query and
# flags 1; EvtNext with 64, INFINITE and 0; render contexts System and User without value paths;
# each fill of EvtRender right after a size call that failed with 122, with exactly that size;
# no handle closed twice; no query or event handle open at exit.
check_calls() {
  local name=$1 query
  check_equal "$name: one EvtQuery on System with flags 1" 1 "$(grep -c -E \
    "^EvtQuery\(NULL, \"System\", \"${escaped_query_head}[0-9]{4}-[0-9]{2}-[0-9]{2}T00:00:00\.000Z${escaped_query_tail}\", 1\) = " \
    "$calls")"
  query=$(sed -n 's/^EvtQuery(NULL, "System", "\(.*\)", 1) = .*/\1/p' "$calls" |
    sed 's/\\"/"/g; s/\\r/\r/g; s/\\n/\n/g')
  check_equal "$name: the query's length" 267 "${#query}"
  check_equal "$name: EvtNext with 64, INFINITE and 0" "" \
    "$(grep '^EvtNext(' "$calls" | grep -v '^EvtNext(query#1, 64, 4294967295, 0) = ')"
  check_equal "$name: render contexts without value paths" "" \
    "$(grep '^EvtCreateRenderContext(' "$calls" | grep -v -E '^EvtCreateRenderContext\(0, NULL, [12]\) = ')"
  check_equal "$name: each fill after a size call, of that size" 0 "$(awk '
    /^EvtRender\(/ {
      if (fill != "") {
        if (index($0, fill) != 1) bad++
        fill = ""
      } else if (match($0, /, 0, 0, NULL\) = FALSE, error 122, [0-9]+ bytes, [0-9]+ values$/)) {
        size = substr($0, RSTART)
        sub(/^, 0, 0, NULL\) = FALSE, error 122, /, "", size)
        sub(/ bytes.*/, "", size)
        fill = substr($0, 1, RSTART - 1) ", 0, " size ", buffer) = "
      } else if ($0 !~ /, 0, 0, NULL\) = FALSE, error [0-9]+ \(injected\)$/) {
        bad++
      }
    }
    END { print bad + (fill != "") }' "$calls")"
  check_equal "$name: every handle closed once" "" "$(grep '^EvtClose(.* = FALSE' "$calls")"
  check_equal "$name: handles open at exit" "0 queries, 0 events" \
    "$(sed -n 's/^open at exit: \(.* queries, .* events\), .* contexts$/\1/p' "$calls")"
}

# compare NAME ARGS...: the Windows program prints what the Linux one prints, fails alike, and
# reads its input alike.
compares=0
compare() {
  local name=$1
  shift
  run_linux "$@"
  mv "$work/out" "$work/linux_out"
  mv "$work/err" "$work/linux_err"
  local linux_status=$status linux_read=$read
  run_windows "$name" "$@"
  check_same "$name: output" "$work/linux_out" "$work/out"
  check_same "$name: error output" "$work/linux_err" "$work/err"
  check_equal "$name: exit code" "$linux_status" "$status"
  check_equal "$name: input" "$linux_read" "$read"
  compares=$((compares + 1))
}

user=S-1-5-21-1-2-3-1001
denied=$'Error: Access denied. Please run as Administrator.\r\n'
missing=$'Error: The specified event log was not found.\r\n'

# The Linux runs' sample log (no accounts.tsv: Wine's LSA knows only the well-known identifiers).
sample_log "$user" >"$log/System.xml"
days=$(days_since 2025-03-01)
for zone in UTC Asia/Tokyo America/New_York; do
  for form in --csv --json ""; do
    # shellcheck disable=SC2086
    TZ=$zone compare "sample log in $zone ${form:-table}" "$days" $form
  done
done
check_equal "sample log: the two render contexts kept to the end" \
  "open at exit: 0 queries, 0 events, 2 contexts" "$(tail -n 1 "$calls")"

# The events come in record order, whatever order the file holds them in: the sample newest
# first and shuffled give the sample's bytes in every form.
sample_log "$user" >"$work/sample"
reorder 6 5 4 3 2 1 <"$work/sample" >"$work/newest-first"
reorder 4 1 6 3 5 2 <"$work/sample" >"$work/shuffled"
for form in --csv --json ""; do
  cp "$work/sample" "$log/System.xml"
  # shellcheck disable=SC2086
  TZ=Asia/Tokyo run_windows "sample log ${form:-table}" "$days" $form
  mv "$work/out" "$work/sample_out"
  for order in newest-first shuffled; do
    cp "$work/$order" "$log/System.xml"
    # shellcheck disable=SC2086
    TZ=Asia/Tokyo compare "$order ${form:-table}" "$days" $form
    check_same "$order ${form:-table}: the sample's output" "$work/sample_out" "$work/out"
  done
done

# The query starts at midnight UTC of the local date that many days back.
for zone in Asia/Tokyo America/New_York; do
  window_log "$zone" "$user" >"$log/System.xml"
  TZ=$zone compare "window in $zone" 3 --csv
  check_equal "window in $zone: the event at the start and none before it" 2 \
    "$(wc -l <"$work/out")"
  check_equal "window in $zone: the query's start" \
    "$(date -u -d "$(TZ=$zone date +%F) - 3 days" +%F)T00:00:00.000Z" \
    "$(grep -o "SystemTime>='[^']*" "$calls" | cut -d"'" -f2)"
done
day_count_log "$user" >"$log/System.xml"
for count in "" 0 -1 30 31; do
  TZ=Asia/Tokyo compare "day count '$count'" $count --csv
done

# New York leaves daylight saving on 2025-11-02 at 06:00 UTC: 01:00 to 02:00 comes twice, and
# stays run across the change.
{
  echo "<Events>"
  winlogon 7001 2025-11-02T04:30:00Z S-1-5-18
  winlogon 7001 2025-11-02T05:30:00.125Z "$user"
  winlogon 7002 2025-11-02T06:40:00Z "$user"
  winlogon 7002 2025-11-02T07:30:00Z S-1-5-18
  winlogon 7001 2025-11-03T12:00:00Z S-1-5-20
  echo "</Events>"
} >"$log/System.xml"
days=$(days_since 2025-11-01)
for form in "" --csv --json; do
  # shellcheck disable=SC2086
  TZ=America/New_York compare "November change in New York ${form:-table}" "$days" $form
done
check_equal "November change: the offsets on either side" \
  "00:30:00-04:00 01:30:00.125-04:00 01:40:00-05:00 02:30:00-05:00 07:00:00-05:00" \
  "$(sed -n 's/^    "Time": "[0-9-]*T\(.*\)",\r$/\1/p' "$work/out" | xargs)"

# 150 events in batches of 64, of 1 and of 7: the same rows, the batches as asked.
{
  echo "<Events>"
  users=(S-1-5-18 S-1-5-19 S-1-5-20 S-1-1-0 "$user")
  base=$(date -u -d 2025-10-01 +%s)
  for i in $(seq 0 149); do
    id=$((7001 + i % 2))
    winlogon "$id" "$(date -u -d "@$((base + i * 4000))" +%FT%TZ)" "${users[$(((i / 2) % 5))]}"
  done
  echo "</Events>"
} >"$log/System.xml"
days=$(days_since 2025-10-01)
TZ=UTC run_linux "$days" --csv
mv "$work/out" "$work/rows"
check_equal "150 events: the rows" 151 "$(wc -l <"$work/rows")"
for batch in 64:64,64,22 1:"$(printf '1,%.0s' $(seq 150) | sed 's/,$//')" 7:"$(printf '7,%.0s' $(seq 21) | sed 's/,$//'),3"; do
  size=${batch%%:*}
  ZANDREL_WEVTAPI_BATCH=$size TZ=UTC run_windows "150 events in batches of $size" "$days" --csv
  check_same "150 events in batches of $size: the rows" "$work/rows" "$work/out"
  check_equal "150 events in batches of $size: the batches" "${batch#*:},end" \
    "$(sed -n 's/^EvtNext(.*) = TRUE, \([0-9]*\) returned$/\1/p; s/^EvtNext(.*) = FALSE, error 259$/end/p' "$calls" | paste -sd,)"
done

# Injected failures, into the 150 events (three batches of 64). Access denied and log not found
# are reported: the catalogue's line alone on standard output (no colour without a console), exit
# code 1, one line read in table form only. Any other code: one "Error: ..." line with the code
# on standard error, nothing on standard output, exit code 2, and a line read in table form.
days=$(days_since 2025-10-01)
injections=0
# inject FAULT FORM EXIT-CODE OUTPUT "FUNCTION CODE"-OF-THE-ERROR-LINE INPUT
inject() {
  local fault=$1 form=$2 name="$1 in ${2:-table} form" error=""
  # shellcheck disable=SC2086
  [ -z "$5" ] || error=$(printf 'Error: %s failed (Windows error %s)\r' $5)$'\n'
  # shellcheck disable=SC2086
  ZANDREL_WEVTAPI_FAIL=$fault TZ=UTC run_windows "$name" "$days" $form
  check_equal "$name: exit code" "$3" "$status"
  check_equal "$name: output" "${4}x" "$(cat "$work/out"; echo x)"
  check_equal "$name: error output" "${error}x" "$(cat "$work/err"; echo x)"
  check_equal "$name: input" "$6" "$read"
  check_equal "$name: one call failed by the plan" 1 "$(grep -c ' (injected)$' "$calls")"
  injections=$((injections + 1))
}
inject EvtQuery:1:5 "" 1 "$denied" "" read
inject EvtQuery:1:5 --csv 1 "$denied" "" "no read"
inject EvtQuery:1:15007 "" 1 "$missing" "" read
inject EvtQuery:1:15007 --json 1 "$missing" "" "no read"
inject EvtNext:3:5 "" 1 "$denied" "" read
inject EvtNext:3:5 --csv 1 "$denied" "" "no read"
inject EvtNext:2:15007 --json 1 "$missing" "" "no read"
inject EvtCreateRenderContext:1:5 "" 1 "$denied" "" read
inject EvtCreateRenderContext:1:5 --json 1 "$denied" "" "no read"
inject EvtRender:2:5 "" 1 "$denied" "" read
inject EvtQuery:1:15001 --csv 2 "" "EvtQuery 15001" "no read"
inject EvtNext:2:1223 --json 2 "" "EvtNext 1223" "no read"
inject EvtCreateRenderContext:2:15037 --csv 2 "" "EvtCreateRenderContext 15037" "no read"
inject EvtRender:1:87 --json 2 "" "EvtRender 87" "no read"
inject EvtRender:2:13 --csv 2 "" "EvtRender 13" "no read"
inject EvtRender:4:15011 "" 2 "" "EvtRender 15011" read

# Settings that do not fit refuse the library's load, so the exe never starts (Wine ends it with
# code 66): the library names each wrong setting on standard error, one line each, with why.
refusals=0
# refuse NAME VARIABLE=VALUE... -- LINE...: the run with those settings is refused, and standard
# error holds the lines, each after "wevtapi.dll: " and ended by CR LF.
refuse() {
  local name=$1 settings=()
  shift
  while [ "$1" != -- ]; do
    settings+=("$1")
    shift
  done
  shift
  printf 'wevtapi.dll: %s\r\n' "$@" >"$work/refusal"
  local -x "${settings[@]}"
  run_each "$wine_run" "$work/bin/Zandrel.exe" --csv
  check_equal "$name: exit code" 66 "$status"
  check_equal "$name: output" "x" "$(cat "$work/out"; echo x)"
  check_same "$name: error output" "$work/refusal" "$work/err"
  check_equal "$name: input" "no read" "$read"
  refusals=$((refusals + 1))
}
functions="EvtQuery, EvtNext, EvtCreateRenderContext, EvtRender, EvtClose"
no_log=$(windows_path "$work/missing/calls.log")
refuse "batch of 0" ZANDREL_WEVTAPI_BATCH=0 -- \
  "ZANDREL_WEVTAPI_BATCH: not a number from 1 to 4294967295: 0"
refuse "unknown function" ZANDREL_WEVTAPI_FAIL=Bogus:1:5 -- \
  "ZANDREL_WEVTAPI_FAIL: the function is none of $functions: Bogus:1:5"
refuse "call log in a missing directory" ZANDREL_WEVTAPI_LOG="$no_log" -- \
  "ZANDREL_WEVTAPI_LOG: cannot be opened for appending (Windows error 3): $no_log"
refuse "entry without its code" ZANDREL_WEVTAPI_FAIL=EvtQuery:1:5,EvtNext:2 -- \
  "ZANDREL_WEVTAPI_FAIL: not Function:N:Code: EvtNext:2"
refuse "every setting wrong" ZANDREL_WEVTAPI_FAIL=EvtNext:0:5 ZANDREL_WEVTAPI_BATCH=4294967296 \
  ZANDREL_WEVTAPI_LOG="$(windows_path "$log")" -- \
  "ZANDREL_WEVTAPI_FAIL: the call is not a number from 1 to 18446744073709551615: EvtNext:0:5" \
  "ZANDREL_WEVTAPI_BATCH: not a number from 1 to 4294967295: 4294967296" \
  "ZANDREL_WEVTAPI_LOG: cannot be opened for appending (Windows error 5): $(windows_path "$log")"

# Failures the log itself gives: no file, a directory in the file's place, a file that is no
# event XML.
rm "$log/System.xml"
compare "missing log" --csv
check_equal "missing log: the line" "${missing}x" "$(cat "$work/out"; echo x)"
mkdir "$log/System.xml"
compare "unreadable log"
check_equal "unreadable log: the line" "${denied}x" "$(cat "$work/out"; echo x)"
rmdir "$log/System.xml"
echo "<Events><Event>" >"$log/System.xml"
compare "malformed log" --json

# White space between a saved log's events, written as a reference or as a CDATA section, is
# stepped over; other text there, and any character data beside a raw export's events, is
# refused. (The refused text comes before the first event: the Linux reader finds a fault where
# it reads it, in EvtQuery or in a later EvtNext, while the test library reads the whole file in
# EvtQuery.)
days=$(days_since 2025-03-01)
for between in '&#10;' '&#x20;<![CDATA[ ]]>' ''; do
  for refused in '' '&#65;'; do
    [ -n "$between$refused" ] || continue
    {
      echo "<Events>$refused"
      winlogon 7001 2025-03-14T08:02:11Z "$user"
      printf '%s' "$between"
      winlogon 7002 2025-03-14T17:45:30Z "$user"
      echo "</Events>"
    } >"$log/System.xml"
    name="'$refused' and '$between' in a saved log's root"
    compare "$name" "$days" --csv
    check_equal "$name: the rows" "$([ -n "$refused" ] && echo 0 || echo 3)" \
      "$(wc -l <"$work/out")"
  done
done
check_equal "text in a saved log's root: refused" \
  $'Error: EvtQuery failed (Windows error 13)\r' "$(cat "$work/err")"
{
  printf '&#10;'
  winlogon 7001 2025-03-14T08:02:11Z "$user"
  winlogon 7002 2025-03-14T17:45:30Z "$user"
} >"$log/System.xml"
compare "a reference beside a raw export's events" "$days" --csv

echo "$compares runs compared with the Linux program, $injections with a failure injected"
finish
