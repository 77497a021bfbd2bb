#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the programs, the desktop entry
# and the icon land where desktops and shells look for them, and that the programs run.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for f in bin/velmorant-viewer bin/velmorant-export bin/velmorant-genlog bin/velmorant-render; do
  [ -x "$prefix/$f" ] || { echo "missing or not executable: $f" >&2; exit 1; }
done
desktop="$prefix/share/applications/velmorant-viewer.desktop"
icon="$prefix/share/icons/hicolor/scalable/apps/velmorant-viewer.svg"
[ -f "$desktop" ] || { echo "missing desktop entry" >&2; exit 1; }
[ -f "$icon" ] || { echo "missing icon" >&2; exit 1; }
grep -qx 'Exec=velmorant-viewer' "$desktop" || { echo "desktop entry runs something else" >&2; exit 1; }
grep -qx 'Icon=velmorant-viewer' "$desktop" || { echo "desktop entry names another icon" >&2; exit 1; }
"$prefix/bin/velmorant-genlog" --lines 50 --stocks 3 --output "$prefix/day.log"
"$prefix/bin/velmorant-export" "$prefix/day.log" | head -n 1 | grep -q '^stock_order,' \
  || { echo "the installed export does not run" >&2; exit 1; }
# A runtime folder that goes with the prefix: without one Qt leaves its own in the temporary
# folder.
mkdir -m 700 "$prefix/runtime"
env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$prefix/runtime" \
    "$prefix/bin/velmorant-render" --limit 1 --size 320x200 \
    --out "$prefix/pictures" "$prefix/day.log" 2>/dev/null \
  && ls "$prefix/pictures"/000-*.png >/dev/null \
  || { echo "the installed render tool does not run" >&2; exit 1; }
echo "installed tree complete"
