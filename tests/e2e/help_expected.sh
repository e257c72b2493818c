# The help page's exact text, one array per language; sourced by the end-to-end tests.
help_en=(
  "Zandrel Ver.26.6.13.0"
  "Company: Ostrelle"
  ""
  "Usage:"
  "Zandrel.exe [days] [options]"
  ""
  "Arguments:"
  "[days] Number of past days to retrieve (default: 30)"
  ""
  "Options:"
  "--csv Output results in CSV format"
  "--json Output results in JSON format"
  "-h, --help Show this help message"
)
help_ja=(
  "Zandrel Ver.26.6.13.0"
  "Company: Ostrelle"
  ""
  "使い方:"
  "Zandrel.exe [days] [options]"
  ""
  "引数:"
  "[days] 取得する過去の日数を指定します (デフォルト: 30)"
  ""
  "オプション:"
  "--csv CSVフォーマットで結果を出力します"
  "--json JSONフォーマットで結果を出力します"
  "-h, --help このヘルプメッセージを表示します"
)

# Prints the lines of the named array, each ended by CR LF.
crlf_lines() {
  local -n lines=$1
  local line
  for line in "${lines[@]}"; do printf '%s\r\n' "$line"; done
}
