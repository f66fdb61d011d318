#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (SQLite and a private PostgreSQL server),
# then the core and store tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
zborn_ensure_packages test

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2

# Memory safety: any sanitizer report ends the test program with a failure.
SANITIZED_TESTS="config_tests store_tests layers_tests stock_tests safety_tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DZBORN_SANITIZE=ON -DZBORN_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build build-asan -j2 --target $SANITIZED_TESTS
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j2 -R "^(${SANITIZED_TESTS// /|})\$"
