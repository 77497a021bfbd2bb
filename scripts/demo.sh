#!/usr/bin/env bash
# Runs the viewer against a demo log server on this machine: installs what is missing,
# builds, writes a few generated day logs (a large one cached between runs), serves them
# over FTP on 127.0.0.1 and starts the viewer with a settings file that points at it.
# Without a display the viewer runs under Xvfb and a screenshot is written instead.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target velmorant-viewer velmorant-genlog

bin="$top/build/dev"
work=$(mktemp -d -t velmorant-demo.XXXXXX)
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

folder="$work/root/HDD1/velmorant_log"
mkdir -p "$folder"
# Three trading days in the encodings the engine has written over the years.
"$bin/tools/genlog/velmorant-genlog" --stocks 12 --lines 3000 --seed 11 --encoding cp949 \
    --eol crlf --output "$folder/20261209.log"
"$bin/tools/genlog/velmorant-genlog" --stocks 20 --lines 6000 --seed 12 --encoding utf8 \
    --eol lf --output "$folder/20261210.log"
"$bin/tools/genlog/velmorant-genlog" --stocks 30 --lines 9000 --seed 13 --encoding utf8-bom \
    --eol crlf --output "$folder/20261211.log"
# A full trading day as the engine writes it (CP949, CRLF): 300 stocks, 300,000 lines of the
# stocks and about 4,600 notices of the engine's own, a few busy stocks and many quiet ones.
# Generated once into the cache and reused.
big_options=(--stocks 300 --lines 300000 --skew 1.1 --seed 14 --encoding cp949 --eol crlf)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/velmorant-viewer/demo"
# Named by the options and by a small sample of the generator's output, so a cached log
# from a generator that writes other lines is not reused.
genlog="$bin/tools/genlog/velmorant-genlog"
sample=$("$genlog" --stocks 5 --lines 300 | md5sum | cut -c1-12)
big="$cache/20261212-$(printf '%s %s' "${big_options[*]}" "$sample" | md5sum | cut -c1-12).log"
if [ ! -s "$big" ]; then
    mkdir -p "$cache"
    echo "Generating the large demo day log once (about 76 MB) into $cache"
    "$bin/tools/genlog/velmorant-genlog" "${big_options[@]}" --output "$big.part"
    mv "$big.part" "$big"
fi
ln "$big" "$folder/20261212.log" 2>/dev/null || cp "$big" "$folder/20261212.log"

# A fresh password for each demo run; it only lives in the 0600 settings file.
password=$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 10)
/usr/bin/python3 tests/support/ftp/ftp_server.py --root "$work/root" --user demo \
    --password "$password" >"$work/port" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/port" ] && break
    sleep 0.1
done
port=$(head -n 1 "$work/port")
[ -n "$port" ] || { echo "the demo log server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }

settings="$work/settings.ini"
(umask 077 && cat >"$settings" <<INI
[server]
host=127.0.0.1
port=$port
user=demo
password=$password
folder=/HDD1/velmorant_log
INI
)
export VELMORANT_VIEWER_CONFIG="$settings"
echo "Demo log server on 127.0.0.1:$port serving $(ls "$folder" | tr '\n' ' ')"
echo "Press 서버접속 in the viewer to list the day logs, then 챠트실행 to replay the selected one."

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$bin/src/app/velmorant-viewer"
else
    shot="${VELMORANT_DEMO_SCREENSHOT:-$top/velmorant-demo.png}"
    echo "No display: running the viewer under Xvfb for 8 seconds; screenshot: $shot"
    xvfb-run -a -s "-screen 0 1920x1080x24" sh -c \
        "'$bin/src/app/velmorant-viewer' & viewer=\$!; sleep 8; import -window root '$shot'; kill \$viewer"
fi
