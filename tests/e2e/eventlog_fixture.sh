# Writes small System logs for the end-to-end runs; sourced by them.

# event PROVIDER ID SYSTEMTIME USER: one event in the Windows event XML form, with the user as
# the second event-data value, as Winlogon writes it; numbered after the event written before it,
# as Windows numbers its records.
event_record=48210
event() {
  event_record=$((event_record + 1))
  cat <<XML
<Event xmlns="http://schemas.microsoft.com/win/2004/08/events/event">
  <System>
    <Provider Name="$1" Guid="{dbe9b383-7cf3-4331-91cc-a3cb16a3b538}" />
    <EventID>$2</EventID>
    <Version>0</Version>
    <Level>4</Level>
    <Task>1101</Task>
    <Opcode>0</Opcode>
    <Keywords>0xa000000000000000</Keywords>
    <TimeCreated SystemTime="$3" />
    <EventRecordID>$event_record</EventRecordID>
    <Correlation />
    <Execution ProcessID="812" ThreadID="9012" />
    <Channel>System</Channel>
    <Computer>DESK-01</Computer>
    <Security UserID="S-1-5-18" />
  </System>
  <EventData>
    <Data Name="TSId">1</Data>
    <Data Name="UserSid">$4</Data>
  </EventData>
</Event>
XML
}

winlogon() { event Microsoft-Windows-Winlogon "$@"; }

# days_since DATE: a day count whose window reaches back to DATE, wherever today is.
days_since() { echo $(( ($(date -u +%s) - $(date -u -d "$1" +%s)) / 86400 + 2 )); }

# The System logs of the end-to-end runs, shared by the Linux and the Windows ones.

# sample_log USER: logons and logoffs over four days in March, among events the query leaves
# out (another provider, another event identifier); the user and two others.
sample_log() {
  echo "<Events>"
  winlogon 7001 2025-03-14T08:02:11.5327044Z "$1"
  event Service-Control-Manager 7001 2025-03-14T08:05:00Z "$1"
  winlogon 4101 2025-03-14T08:06:00Z "$1"
  winlogon 7002 2025-03-14T17:45:30.25Z "$1"
  winlogon 7002 2025-03-15T01:00:00Z S-1-5-18
  winlogon 7001 2025-03-17T09:00:00Z S-1-5-21-9-9-9-1004
  echo "</Events>"
}

# reorder ORDER...: the saved log on standard input (one root, each event's start and end tags on
# lines of their own, as the functions here write them) with its events in the order given, by
# their numbers in the file from 1.
reorder() {
  awk -v order="$*" '
    /^<Event / { inside = 1; events++ }
    inside { event[events] = event[events] $0 "\n" }
    /^<\/Event>$/ { inside = 0; next }
    !inside { if (events == 0) head = head $0 "\n"; else tail = tail $0 "\n" }
    END {
      printf "%s", head
      count = split(order, at, " ")
      for (i = 1; i <= count; i++) printf "%s", event[at[i]]
      printf "%s", tail
    }'
}

# powershell_export ORDER...: the saved log on standard input as Windows PowerShell 5.1 writes
# the events that Get-WinEvent lists (`Get-WinEvent -LogName System | ForEach-Object {
# $_.ToXml() } > System.xml`): each event on a line of its own, attributes in single quotes, no
# root, in the order given (Get-WinEvent lists them newest first), in UTF-16 LE with a
# byte-order mark and CR LF line ends.
powershell_export() {
  printf '\xFF\xFE'
  reorder "$@" | grep -v -e '^<Events>$' -e '^</Events>$' |
    awk '{ sub(/^ +/, ""); gsub(/"/, "\047"); sub(/ \/>$/, "/>"); printf "%s", $0 }
         /^<\/Event>$/ { printf "\r\n" }' |
    iconv -f UTF-8 -t UTF-16LE
}

# window_log ZONE USER: a logon at midnight UTC of the local date three days back in the zone,
# and one the moment before it.
window_log() {
  local today start
  today=$(TZ=$1 date +%F)
  start=$(date -u -d "$today - 3 days" +%F)
  echo "<Events>"
  winlogon 7001 "$(date -u -d "$start - 1 second" +%FT%T.9999999Z)" "$2"
  winlogon 7001 "${start}T00:00:00Z" "$2"
  echo "</Events>"
}

# day_count_log USER: logons at the start of the day 30 days back in Tokyo, 31 days back at noon,
# and today.
day_count_log() {
  local today
  today=$(TZ=Asia/Tokyo date +%F)
  echo "<Events>"
  winlogon 7001 "$(date -u -d "$today - 30 days" +%F)T00:00:00Z" "$1"
  winlogon 7001 "$(date -u -d "$today - 31 days" +%F)T12:00:00Z" "$1"
  winlogon 7001 "${today}T00:00:00Z" "$1"
  echo "</Events>"
}
