# Sourced by the command-line benchmarks. release_cli BUILD: configures BUILD for a
# Release build of the command line alone, every option it relies on given here, builds
# it (verolith-cli-scan comes with it) and prints the path of verolith-cli.
release_cli() {
  cmake -S "$(dirname "${BASH_SOURCE[0]}")/.." -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEROLITH_GUI=OFF \
    -DVEROLITH_TESTS=OFF -DVEROLITH_BENCH=OFF -DVEROLITH_FUZZ=OFF -DVEROLITH_SANITIZE= -DVEROLITH_WERROR=OFF >/dev/null
  cmake --build "$1" --target verolith-cli -j2 >/dev/null
  echo "$1/bin/verolith-cli"
}
