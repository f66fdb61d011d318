#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (SQLite and a private PostgreSQL server).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
zborn_ensure_packages test

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
