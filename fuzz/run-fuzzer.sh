#!/usr/bin/env bash
# Runs one fuzz target for a bounded time: run-fuzzer.sh FUZZER SEEDS WORK SECONDS [OPTIONS...].
# $ZANDREL_FUZZ_SECONDS, when set, takes the place of SECONDS, so that a run of ctest can choose
# the time without configuring again. The seeds are only read; the corpus the run grows and any
# input that breaks a property go to WORK, in the build directory. A finding fails the run and
# names its input file.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=${ZANDREL_FUZZ_SECONDS:-$4}
shift 4
# libFuzzer would take 0 as no limit at all.
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "run-fuzzer.sh: ZANDREL_FUZZ_SECONDS must be a positive whole number of seconds, not '$seconds'" >&2
  exit 2
fi
mkdir -p "$work/corpus" "$work/findings"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$work/findings/" "$@" "$work/corpus" "$seeds"
