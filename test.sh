#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (SQLite and a private PostgreSQL server).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
zborn_ensure_packages test

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2
# A widget test that fails once (a dialog that stalls under load) is run once more; a test that
# fails twice fails the run.
ctest --test-dir build --output-on-failure -j2 --repeat until-pass:2
