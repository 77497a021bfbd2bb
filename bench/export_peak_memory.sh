#!/usr/bin/env bash
# Peak memory and time of the headless replay, on a generated day log and on logs of
# many short lines:
#   export_peak_memory.sh VELMORANT_EXPORT VELMORANT_GENLOG [LINES] [ENCODING]
# Generates the log (default 1,000,000 lines, CP949), and writes two more: 15,000,000
# empty lines ending in CR LF, and 10,000,000 lines "x" ending in LF. Runs the export of
# each to /dev/null under GNU time and compares the peak resident size with
# 3.2 x file size + 150 MB. With BEFORE_EXPORT set to an older build of the tool, that
# build runs on every log too, for comparison (its figures are not held to the budget).
set -euo pipefail
export_tool=$1
genlog_tool=$2
lines=${3:-1000000}
encoding=${4:-cp949}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$genlog_tool" --seed 2024 --stocks 2000 --lines "$lines" --encoding "$encoding" \
    --output "$work/generated.log"
# Shapes where the per-line cost, not the text, decides the peak.
head -c 15000000 /dev/zero | tr '\0' '\n' | sed 's/$/\r/' > "$work/crlf-only.log"
{ yes x || true; } | head -n 10000000 > "$work/x-lines.log"

# Prints "peak_kb elapsed" of one run.
measure() {
    /usr/bin/time -v -o "$work/time.txt" "$1" "$2" > /dev/null 2> "$work/err.txt" || true
    awk -F': ' '/Maximum resident set size/ {kb=$2} /Elapsed \(wall clock\)/ {t=$2}
        END {print kb, t}' "$work/time.txt"
}

over=0
printf '%-34s %10s %10s %10s %10s  %s\n' "log" "file MiB" "peak MiB" "budget" "elapsed" "verdict"
for log in generated crlf-only x-lines; do
    path=$work/$log.log
    size=$(stat -c %s "$path")
    budget_kb=$(( (size * 32 / 10 + 150 * 1024 * 1024) / 1024 ))
    label=$log
    [ "$log" = generated ] && label="generated ($lines lines, $encoding)"
    read -r peak_kb elapsed < <(measure "$export_tool" "$path")
    verdict="within budget"
    if [ "$peak_kb" -gt "$budget_kb" ]; then verdict="OVER BUDGET"; over=1; fi
    printf '%-34s %10d %10d %10d %10s  %s\n' "$label" $((size / 1048576)) $((peak_kb / 1024)) \
        $((budget_kb / 1024)) "$elapsed" "$verdict"
    if [ -n "${BEFORE_EXPORT:-}" ]; then
        read -r peak_kb elapsed < <(measure "$BEFORE_EXPORT" "$path")
        printf '%-34s %10s %10d %10s %10s\n' "  before" "" $((peak_kb / 1024)) "" "$elapsed"
    fi
done
exit $over
