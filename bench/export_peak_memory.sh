#!/usr/bin/env bash
# Peak memory and time of the headless replay of a generated day log:
#   export_peak_memory.sh VELMORANT_EXPORT VELMORANT_GENLOG [LINES] [ENCODING]
# Generates the log (default 1,000,000 lines, CP949), runs the export to /dev/null under
# GNU time, and compares the peak resident size with 3.2 x file size + 150 MB.
set -euo pipefail
export_tool=$1
genlog_tool=$2
lines=${3:-1000000}
encoding=${4:-cp949}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/day.log
"$genlog_tool" --seed 2024 --stocks 2000 --lines "$lines" --encoding "$encoding" --output "$log"
size=$(stat -c %s "$log")

/usr/bin/time -v -o "$work/time.txt" "$export_tool" "$log" > /dev/null
peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
elapsed=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
budget_kb=$(( (size * 32 / 10 + 150 * 1024 * 1024) / 1024 ))

echo "lines:        $lines ($encoding)"
echo "file size:    $((size / 1024 / 1024)) MiB ($size bytes)"
echo "elapsed:      $elapsed"
echo "peak RSS:     $((peak_kb / 1024)) MiB"
echo "budget:       $((budget_kb / 1024)) MiB (3.2 x file + 150 MiB)"
if [ "$peak_kb" -le "$budget_kb" ]; then echo "within budget"; else echo "OVER BUDGET"; exit 1; fi
