#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (libraries instrumented too) and runs
# each named target, or all of them, for a while; any finding (a crash, an
# AddressSanitizer or UndefinedBehaviorSanitizer report) fails the run.
# Usage: bash scripts/fuzz.sh [-t seconds] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=60
if [ "${1:-}" = "-t" ]; then SECONDS_EACH=$2; shift 2; fi
FUZZ_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
bash scripts/setup.sh  # the packages every build needs
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "ok installed"; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi
CC=clang CXX=clang++ cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKDTQ_BUILD_FUZZ=ON \
  -DKDTQ_BUILD_TESTS=OFF -DKDTQ_BUILD_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(grep -ho 'kdtq_fuzz([a-z_]*' fuzz/*/CMakeLists.txt | sed 's/kdtq_fuzz(//' | sort)
fi
cmake --build "$FUZZ_DIR" --target kdtq_data "${targets[@]}"
for t in "${targets[@]}"; do
  corpus="$FUZZ_DIR/corpus/$t"
  mkdir -p "$corpus"
  echo "== $t (${SECONDS_EACH} s)"
  # The targets that build windows load the system's font library, whose
  # configuration lives as long as the process: that leak alone is suppressed.
  lsan=""
  case "$t" in
    tracerecord_fuzz|kdmonitorfiles_fuzz) lsan="suppressions=$PWD/fuzz/fontconfig-leak.supp" ;;
  esac
  LSAN_OPTIONS="$lsan" "$FUZZ_DIR/fuzz-bin/$t" -max_total_time="$SECONDS_EACH" -max_len=4096 -len_control=0 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$FUZZ_DIR/fuzz-bin/$t-" "$corpus" 2>"$FUZZ_DIR/fuzz-bin/$t.log" ||
    { tail -40 "$FUZZ_DIR/fuzz-bin/$t.log"; echo "== $t: finding"; exit 1; }
  grep -E '^stat::number_of_executed_units|^#[0-9]+ *DONE' "$FUZZ_DIR/fuzz-bin/$t.log" | tail -2
done
