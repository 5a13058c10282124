#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang in their own build
# directory and runs each for a bounded time, starting from its checked-in
# seeds; fails when any target crashes, trips a sanitizer or finds a result
# that differs from its oracle. The targets that dispatch to processor
# kernels run once more with fewer kernels (second_pass below): verify and
# talon with the portable kernels and with the MULX/ADX field product alone,
# multiply with the portable kernels and with MULX/ADX and the AVX2 table scan.
#
#   scripts/fuzz.sh [--seconds N] [--work DIR] [--build-only] [TARGET...]
#
#   --seconds N   time for each target (default 30; the second pass half of it)
#   --work DIR    where found inputs, crash files and logs go (default
#                 build-fuzz/work; found inputs there are reused by later runs)
#   --build-only  only build; the programs are build-fuzz/tests/fuzz/TARGET_fuzz
#   TARGET        base64, integer_bytes, verify, agg_public_keys,
#                 agg_signatures, talon, multiply, field, streebog (default all)
#
# The checked-in seeds (tests/fuzz/corpus/TARGET) are only read.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=30
work=""
build_only=0
targets=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
all_targets=(base64 integer_bytes verify agg_public_keys agg_signatures talon multiply field streebog)
if [[ ${#targets[@]} -eq 0 ]]; then targets=("${all_targets[@]}"); fi
for target in "${targets[@]}"; do
  if [[ ! " ${all_targets[*]} " =~ " $target " ]]; then echo "fuzz.sh: unknown target $target" >&2; exit 2; fi
done
# Kernel sets for the second pass (TOLVERN_TEST_KERNELS), by target; the
# first runs every kernel the processor has (field calls MULX/ADX directly).
declare -A second_pass=([verify]="portable bmi2_adx" [talon]="portable bmi2_adx"
                        [multiply]="portable avx2,bmi2_adx")

clang=$(command -v clang++-16 || true)
if [[ -z "$clang" ]]; then
  echo "fuzz.sh: clang++-16 not found (scripts/install_deps.sh installs it)" >&2
  exit 1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$clang" -DTOLVERN_BUILD_FUZZ=ON -DTOLVERN_WERROR=ON \
  -DTOLVERN_BUILD_TESTS=OFF -DTOLVERN_BUILD_BINDING=OFF >/dev/null
ninja -C "$build" $(printf '%s_fuzz ' "${targets[@]}")
if [[ $build_only -eq 1 ]]; then exit 0; fi

work=${work:-$build/work}
mkdir -p "$work"
work=$(cd "$work" && pwd)

# One run in the background: name, kernels ("" for all), seconds.
pids=()
names=()
start() {
  local target=$1 kernels=$2 time=$3
  local name=$target${kernels:+@$kernels}
  local corpus="$work/corpus/$target"
  mkdir -p "$corpus" "$work/artifacts" "$work/logs"
  (
    if [[ -n "$kernels" ]]; then export TOLVERN_TEST_KERNELS="$kernels"; else unset TOLVERN_TEST_KERNELS; fi
    exec "$build/tests/fuzz/${target}_fuzz" -max_total_time="$time" -timeout=60 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts/$name-" "$corpus" "$root/tests/fuzz/corpus/$target"
  ) >"$work/logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
}

passed=0
failed=0
finish() {
  local i
  for i in "${!pids[@]}"; do
    local name=${names[$i]} log="$work/logs/${names[$i]}.log"
    if wait "${pids[$i]}"; then
      local runs
      runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
      printf '  %-32s ok, %s inputs\n' "$name" "$runs"
      passed=$((passed + 1))
    else
      printf '  %-32s FAILED (log: %s)\n' "$name" "$log"
      grep -v '^    #' "$log" | tail -n 40 | sed 's/^/    /'
      failed=$((failed + 1))
    fi
  done
  pids=()
  names=()
}

echo "fuzzing ${#targets[@]} targets for ${seconds}s each, all kernels"
for target in "${targets[@]}"; do start "$target" "" "$seconds"; done
finish
if [[ $failed -eq 0 ]]; then
  half=$(( (seconds + 1) / 2 ))
  echo "again with fewer kernels for ${half}s each"
  for target in "${targets[@]}"; do
    for kernels in ${second_pass[$target]:-}; do start "$target" "$kernels" "$half"; done
  done
  finish
fi
echo "fuzz targets: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
