#!/usr/bin/env bash
# Runs the tests where memory and threads are most at risk under the sanitizers:
# - AddressSanitizer (build-asan/): the window tests and the tests of the catalogue's
#   writers; deleting, reloading and scanning free and replace records that views may
#   still hold.
# - ThreadSanitizer (build-tsan/): the scan session and the search, whose workers run
#   beside the window, and the scan's own threads (folders read ahead, files read on
#   workers, a disc image's files among them), the duplicate search, which shares the
#   disks among the cores, and the name index, built on every core (and, after a
#   window's scan, on a thread of its own: NameIndex. and ScanSession.). Qt itself is not
#   built for it, and its mutexes are invisible to it, so every hand-over through a
#   queued call looks like a race: the window's threaded tests (folder scan, search,
#   drives) run under AddressSanitizer only, and what Qt's own code does behind its
#   locks is suppressed (scripts/tsan-suppressions.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

asan_targets=(test_disk_list_writes test_main_window test_folder_scan test_disk_list_model test_interrupted_replace
  test_catalogue_writers test_search_window test_themes_page test_file_actions test_drives_window
  test_catalogue_write_access)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEROLITH_SANITIZE=address >/dev/null
cmake --build build-asan --target "${asan_targets[@]}" verolith-cli
# The window tests are named after their programs, the engine's after their cases.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --test-dir build-asan --output-on-failure -j"$(nproc)" \
  -R '^(test_disk_list_writes|test_main_window|test_folder_scan|test_disk_list_model|test_search_window|test_themes_page|test_file_actions|test_drives_window|test_catalogue_write_access|InterruptedChange\.|CatalogueWriters\.)'

tsan_targets=(test_scan_session test_parallel_scan test_folder_read_ahead test_description_pipeline test_image_scan
  test_disk_search test_tree_search test_catalogue_writers test_duplicate_search test_name_index)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEROLITH_SANITIZE=thread >/dev/null
cmake --build build-tsan --target "${tsan_targets[@]}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(pwd)/scripts/tsan-suppressions.txt" \
  ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" \
  -R '^(ScanSession\.|ParallelScan\.|FolderReadAhead\.|DescriptionPipeline\.|ImageScan\.|DiskSearch\.|FolderSearch\.|CatalogueSearch\.|CatalogueWriters\.|Duplicates\.|NameIndex\.)'
