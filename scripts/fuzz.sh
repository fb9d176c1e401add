#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 300) on one core, niced; naming checks (the folders of fuzz/corpus) runs
# only those. Any sanitizer report, an input that takes over a second, or one
# that takes over a gigabyte, fails the check.
#   bash scripts/fuzz.sh [SECONDS [CHECK...]]
# New inputs go to build/fuzz/corpus, crashes to build/fuzz/artifacts; a
# crash found belongs in fuzz/corpus/<target>/ once its fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
shift $(( $# > 0 ? 1 : 0 ))
checks=("$@")

bash scripts/install-deps.sh
if ! command -v clang++ >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang
fi

cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNK_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
if [ ${#checks[@]} -eq 0 ]; then
  for folder in fuzz/corpus/*/; do
    checks+=("$(basename "$folder")")
  done
fi
targets=()
for check in "${checks[@]}"; do
  [ -d "fuzz/corpus/$check" ] || { echo "No such check: $check (see fuzz/corpus/)" >&2; exit 2; }
  targets+=("fuzz_$check")
done
cmake --build build/fuzz -j 2 --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
# Speed: the restore's check writes a scratch tree per input, which a memory
# file system takes without syncing to disk; a small quarantine and short
# allocation stacks halve AddressSanitizer's cost per input (rerun a crash
# found without them for the full stacks).
[ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS="quarantine_size_mb=8:malloc_context_size=2"
# What Qt and the font libraries keep for the life of the process, as in the tests.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
status=0
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  work="build/fuzz/corpus/$name"
  artifacts="build/fuzz/artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  log="build/fuzz/$name.log"
  result="ok"
  # No input of these sizes may take a reader more than a second or a gigabyte.
  if ! nice -n 19 "build/fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=1 \
       -rss_limit_mb=1024 -malloc_limit_mb=1024 -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
    result="FAILED (see $log and $artifacts)"
    status=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  echo "$target: $speed exec/s, $runs executions in ${seconds} s, $result"
done
exit $status
