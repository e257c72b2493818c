# Writes small System logs for the end-to-end runs; sourced by them.

# event PROVIDER ID SYSTEMTIME USER: one event in the Windows event XML form, with the user as
# the second event-data value, as Winlogon writes it.
event() {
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
    <EventRecordID>$RANDOM</EventRecordID>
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
