#!/usr/bin/env bash
# Runs one fuzz target for a bounded time: run-fuzzer.sh FUZZER SEEDS WORK SECONDS [OPTIONS...].
# The seeds are only read; the corpus the run grows and any input that breaks a property go to
# WORK, in the build directory. A finding fails the run and names its input file.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
mkdir -p "$work/corpus" "$work/findings"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$work/findings/" "$@" "$work/corpus" "$seeds"
