#!/usr/bin/env bash
# Builds the window tests and the tests of the catalogue's writers with
# AddressSanitizer into build-asan/ and runs them: deleting, reloading and scanning
# free and replace records that views may still hold.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(test_disk_list_writes test_main_window test_folder_scan test_disk_list_model test_interrupted_replace test_catalogue_writers)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEROLITH_SANITIZE=address >/dev/null
cmake --build build-asan --target "${targets[@]}" verolith-cli
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export QT_QPA_PLATFORM=offscreen
# The window tests are named after their programs, the engine's after their cases.
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" \
  -R '^(test_disk_list_writes|test_main_window|test_folder_scan|test_disk_list_model|InterruptedChange\.|CatalogueWriters\.)'

