# shellcheck shell=bash
# The benchmark's logs and how Zandrel is run on them; sourced by bench/run and bench/compare.
#
# The logs are written once per day and seed into a cache outside the repository
# ($ZANDREL_BENCH_DIR, default /tmp/zandrel-bench), one directory per log holding System.xml,
# accounts.tsv and `rows` (its number of Winlogon events, which every output form must show).

export LC_ALL=C
bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_build=$bench_root/build/bench
bench_seed=${ZANDREL_BENCH_SEED:-1}
bench_day=$(date -u +%F)
bench_cache=${ZANDREL_BENCH_DIR:-/tmp/zandrel-bench}/$bench_day-seed$bench_seed

# Name, events, percent of them Winlogon logons and logoffs, and the logs written newest first
# (the same events as the log of the same seed and size, in reverse).
bench_logs=(10k 100k 1M 1M-1pct 1M-reversed)
declare -A bench_events=([10k]=10000 [100k]=100000 [1M]=1000000 [1M-1pct]=1000000
                         [1M-reversed]=1000000)
declare -A bench_percent=([10k]=30 [100k]=30 [1M]=30 [1M-1pct]=1 [1M-reversed]=30)
declare -A bench_reversed=([1M-reversed]=--reversed)

# Builds the generator and the anchor when their sources are newer.
bench_tools() {
  mkdir -p "$bench_build/tools"
  local tool
  for tool in generate anchor; do
    if [ "$bench_root/bench/$tool.cpp" -nt "$bench_build/tools/$tool" ]; then
      g++ -std=c++20 -O2 -DNDEBUG -Wall -Wextra -o "$bench_build/tools/$tool" \
        "$bench_root/bench/$tool.cpp" -lpugixml
    fi
  done
}

# bench_log NAME: the directory of the log, written first when the cache lacks it.
bench_log() {
  local name=$1 dir=$bench_cache/$1
  if [ -z "${bench_events[$name]:-}" ]; then
    echo "bench: no log named '$name' (the logs: ${bench_logs[*]})" >&2
    return 1
  fi
  if [ ! -f "$dir/System.xml" ]; then
    mkdir -p "$dir"
    # shellcheck disable=SC2086
    "$bench_build/tools/generate" "${bench_events[$name]}" "${bench_percent[$name]}" \
      "$bench_seed" "$bench_day" "$dir" ${bench_reversed[$name]:-} >&2
  fi
  echo "$dir"
}

# bench_zandrel DIR COMMAND...: runs the command (Zandrel, or a timer running it) on the log in
# DIR with a fixed environment, so every run and both binaries of a comparison see the same
# culture, time zone and log.
bench_zandrel() {
  local dir=$1
  shift
  env -i TZ=Europe/Berlin LANG=en_US.UTF-8 ZANDREL_EVENTLOG_DIR="$dir" "$@"
}
