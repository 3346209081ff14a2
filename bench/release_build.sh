# Sourced by the benchmarks: each builds what it needs in a folder of its own, with
# every option it relies on given here, whatever the folder was configured with before.
#   release_build BUILD WINDOW TARGET...  a Release build with the benchmark drivers;
#       WINDOW is ON for the window's benchmarks (they need the window and its test
#       support), OFF for the engine's
#   release_cli BUILD  the command line alone (verolith-cli-scan comes with it);
#       prints the path of verolith-cli
release_build() {
  local build=$1 window=$2
  shift 2
  cmake -S "$(dirname "${BASH_SOURCE[0]}")/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEROLITH_BENCH=ON -DVEROLITH_GUI="$window" -DVEROLITH_TESTS="$window" -DVEROLITH_FUZZ=OFF \
    -DVEROLITH_SANITIZE= -DVEROLITH_WERROR=OFF >/dev/null
  cmake --build "$build" --target "$@" -j2 >/dev/null
}

release_cli() {
  release_build "$1" OFF verolith-cli
  echo "$1/bin/verolith-cli"
}
