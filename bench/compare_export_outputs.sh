#!/usr/bin/env bash
# Byte-for-byte comparison of two builds of velmorant-export:
#   compare_export_outputs.sh BEFORE_EXPORT AFTER_EXPORT VELMORANT_GENLOG [FIXTURE_DIR...]
# Runs both builds on generated logs of every encoding and line end, many stocks and
# skewed shares, and on the fixture logs, each with and without --codes, --limit,
# --from and --to, and compares standard output, standard error and exit status.
# Prints one line per difference and a count; exits 1 when anything differs.
set -uo pipefail
before=$1
after=$2
genlog=$3
shift 3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

generate() { # name, genlog options...
    local name=$1
    shift
    "$genlog" "$@" --output "$work/$name.log"
}
generate cp949-crlf --seed 1 --stocks 50 --lines 40000 --encoding cp949 --eol crlf
generate utf8-lf --seed 2 --stocks 50 --lines 40000 --encoding utf8 --eol lf
generate utf8bom-cr --seed 3 --stocks 50 --lines 20000 --encoding utf8-bom --eol cr
generate utf16le-cr --seed 4 --stocks 50 --lines 20000 --encoding utf16le-bom --eol cr
generate utf16be-crlf --seed 5 --stocks 50 --lines 20000 --encoding utf16be-bom --eol crlf
generate many-stocks --seed 6 --stocks 5000 --lines 60000 --encoding cp949 --skew 0
generate skewed --seed 7 --stocks 300 --lines 60000 --encoding utf8 --skew 1.5
logs=("$work"/*.log)
for dir in "$@"; do
    logs+=("$dir"/*.log)
done

# The codes of the first stocks of the many-stocks log, for --codes.
codes=$("$after" "$work/many-stocks.log" | awk -F, 'NR > 1 && !seen[$2]++ {print $2}' |
    head -n 3 | tr '\n' ' ')
# The arguments of each run, separated by "|".
option_sets=(
    ""
    "--limit|3"
    "--limit|-1"
    "--from|10:00:00|--to|11:30:00"
    "--from|14:59:59"
    "--codes|$codes"
    "--codes|$codes|--limit|1|--from|09:30:00"
    "--codes|12345"
    "--name|day.log"
)

runs=0
differences=0
for log in "${logs[@]}"; do
    for options in "${option_sets[@]}"; do
        IFS='|' read -ra args <<< "$options"
        "$before" "${args[@]}" "$log" > "$work/before.out" 2> "$work/before.err"
        before_status=$?
        "$after" "${args[@]}" "$log" > "$work/after.out" 2> "$work/after.err"
        after_status=$?
        runs=$((runs + 1))
        if ! cmp -s "$work/before.out" "$work/after.out" ||
            ! cmp -s "$work/before.err" "$work/after.err" ||
            [ "$before_status" != "$after_status" ]; then
            differences=$((differences + 1))
            echo "DIFFERS: $(basename "$log") $options (status $before_status / $after_status)"
        fi
    done
done
echo "$runs runs, $differences differing"
[ "$differences" -eq 0 ]
