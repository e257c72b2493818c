#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix, quietly.
# With --boot it only creates that prefix.
set -euo pipefail
export WINEPREFIX="${ZANDREL_WINEPREFIX:-${WINEPREFIX:-$HOME/.wine}}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export DISPLAY=
# Debian's wine script prefers a 32-bit loader that a 64-bit-only machine cannot run.
if [ -x /usr/lib/wine/wine64 ]; then
  export WINELOADER=/usr/lib/wine/wine64
  wine=/usr/lib/wine/wine64
else
  wine=wine
fi
if [ "${1:-}" = "--boot" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
  exit 0
fi
exec "$wine" "$@"
