#!/usr/bin/env bash
# The project's one entry point.
#   ./run.sh demo       build everything and run the sample assessment page in qor-peer
#   ./run.sh test       install what is missing, build, run every test (CTest)
#   ./run.sh sanitize   build and test under AddressSanitizer + UBSan (clang)
#   ./run.sh fuzz [s]   build the fuzz targets and run each for s seconds (default 30)
#   ./run.sh bench      build and run the benchmarks
#   ./run.sh build      configure and build the default configuration only
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
root="$(pwd)"
jobs="$(nproc)"

deps() {
  "$root/scripts/install-deps"
}

configure_build() {  # preset
  local preset="$1"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

run_tests() {  # preset
  local preset="$1"
  ctest --preset "$preset" -j "$jobs" --output-on-failure
}

cmd="${1:-}"
shift || true
case "$cmd" in
  build)
    deps
    configure_build default
    ;;
  test)
    deps
    configure_build default
    run_tests default
    ;;
  sanitize)
    deps
    configure_build asan
    run_tests asan
    ;;
  fuzz)
    deps
    configure_build asan
    "$root/scripts/run-fuzzers" "$root/build-asan/fuzz" "${1:-30}"
    ;;
  bench)
    deps
    configure_build release
    for b in "$root"/build-release/bench/*; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      "$b" "$@"
    done
    ;;
  demo)
    deps
    configure_build default
    "$root/scripts/demo" "$root/build"
    ;;
  ""|-h|--help|help)
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
    ;;
  *)
    echo "run.sh: unknown command '$cmd' (try ./run.sh --help)" >&2
    exit 2
    ;;
esac
