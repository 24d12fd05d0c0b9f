#!/usr/bin/env bash
# The project's one entry point.
#   ./run.sh demo       build everything and run the sample assessment page in qor-peer
#                       (--window: in a real window; needs DISPLAY)
#   ./run.sh test [CTEST ARGS...]
#                       install what is missing, build, run every test (CTest);
#                       extra arguments go to ctest, e.g. -R bridge or -L unit
#   ./run.sh sanitize   build and test under AddressSanitizer + UBSan (clang)
#   ./run.sh fuzz [s]   build the fuzz targets and run each for s seconds (default 30)
#   ./run.sh bench      build and run the benchmarks
#   ./run.sh build      configure and build the default configuration only
#   ./run.sh package    build, then make the Debian package (build/package/*.deb,
#                       installing under /opt/qor) and print its control data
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

run_tests() {  # preset [ctest arguments...]
  local preset="$1"
  shift
  ctest --preset "$preset" -j "$jobs" --output-on-failure "$@"
}

# Runs every benchmark program the build lists in its manifest (extra
# arguments go to each), keeps each program's results as JSON and ends with
# one table of every benchmark beside its baseline. A program that fails does
# not stop the others; the status says whether all of them ran.
run_benchmarks() {  # bench-dir [benchmark args...]
  local dir="$1"
  shift
  local results="$dir/results"
  rm -rf "$results"
  mkdir -p "$results"
  local failed=() outputs=() program name
  # The window benchmarks need an X display: without one, a private Xvfb
  # serves the run (when Xvfb is installed; otherwise they report why not).
  local xvfb_state="$dir/xvfb.state"
  if [ -z "${DISPLAY:-}" ] &&
      "$root/tests/integration/window/xvfb_fixture.sh" start "$xvfb_state" &&
      [ "$(cut -d' ' -f1 "$xvfb_state")" != "none" ]; then
    export DISPLAY="$(cut -d' ' -f1 "$xvfb_state")"
    trap "'$root/tests/integration/window/xvfb_fixture.sh' stop '$xvfb_state'" EXIT
  fi
  while IFS= read -r program <&3; do
    [ -n "$program" ] || continue
    name="$(basename "$program")"
    echo "== $name"
    if ! "$program" --benchmark_out="$results/$name.json" \
        --benchmark_out_format=json "$@" </dev/null; then
      failed+=("$name")
    fi
    if [ -s "$results/$name.json" ]; then
      outputs+=("$results/$name.json")
    fi
  done 3< "$dir/benchmarks.txt"
  echo
  echo "== summary"
  "$root/scripts/bench-summary" "$root/bench/baselines.json" "${outputs[@]}" ||
    failed+=("(summary)")
  if [ "${#failed[@]}" -gt 0 ]; then
    echo "run.sh: benchmark programs failed: ${failed[*]}" >&2
    return 1
  fi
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
    run_tests default "$@"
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
    run_benchmarks "$root/build-release/bench" "$@"
    ;;
  package)
    deps
    configure_build default
    rm -rf "$root/build/package"
    (cd "$root/build" && cpack --config CPackConfig.cmake)
    for deb in "$root"/build/package/*.deb; do
      echo "== $deb"
      dpkg-deb --info "$deb"
    done
    ;;
  demo)
    deps
    configure_build default
    "$root/scripts/demo" "$root/build" "$@"
    ;;
  ""|-h|--help|help)
    sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
    ;;
  *)
    echo "run.sh: unknown command '$cmd' (try ./run.sh --help)" >&2
    exit 2
    ;;
esac
