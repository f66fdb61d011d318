#!/usr/bin/env bash
# Builds the program and starts it on its embedded default database (a demo unit on first run).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
# ccache keys paths relative to the checkout, so a fresh clone reuses what another one compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
zborn_ensure_packages runtime

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DZBORN_TESTS=OFF -DZBORN_BENCH=OFF >/dev/null
cmake --build build-release -j2 --target zborn zborn-admin

export ZBORN_HOME="${ZBORN_HOME:-$PWD/home}"
mkdir -p "$ZBORN_HOME"
if [ ! -f "$ZBORN_HOME/Prodejna.ini" ]; then
    cat >"$ZBORN_HOME/Prodejna.ini" <<'INI'
[Prodejna]
Prodejna=0001
AliasName=0001
Protocol=LOCAL
StationName=POKLADNA1
ZakladniCenySDPH=Ne
LoginForm=0
INI
fi
if [ ! -f "$ZBORN_HOME/data/0001.db" ]; then
    build-release/tools/zborn-admin create --alias 0001 --demo
fi
if [ ! -f "$ZBORN_HOME/data/0002.db" ]; then
    build-release/tools/zborn-admin create --alias 0002 --demo
fi
exec build-release/src/zborn "$@"
