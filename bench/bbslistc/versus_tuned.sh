#!/usr/bin/env bash
# bbslistc side by side with a tuned C writer of the same listing (read(2)
# in blocks, format into a buffer, write(2): its method rw), in one run:
# on 400,000 records of random printable bytes, in the plain and the ANSI
# form, ROUNDS interleaved rounds (the order of the two swapped every
# round, so that neither always runs on a warm or a cold cache); then the
# start-up on the sample board against cat copying the list, 101 rounds.
# Each line gives both programs' best wall-clock and CPU times and the
# median with the quartiles of the per-round ratios; both listings must be
# the same bytes.
#   bash bench/bbslistc/versus_tuned.sh BUILD_DIR TUNED_WRITER_C [ROUNDS]
# TUNED_WRITER_C is the writer's C source (not part of the project), built
# here with gcc -O2. The lists are made in WORK_DIR (default a new folder in
# /dev/shm: tmpfs keeps the disk out).
# Goals: bbslistc at most 1.00 x the tuned writer in both forms; its
# start-up at most 1.5 x cat's.
set -euo pipefail
build=$(cd "${1:?usage: versus_tuned.sh BUILD_DIR TUNED_WRITER_C [ROUNDS]}" && pwd)
tuned_source=${2:?usage: versus_tuned.sh BUILD_DIR TUNED_WRITER_C [ROUNDS]}
rounds=${3:-41}
root=$(cd "$(dirname "$0")/../.." && pwd)
cmake --build "$build" --target bbslistc bbslistc_make_list bbslistc_measure >/dev/null
program=${BBSLISTC:-$build/bbslistc/bbslistc}  # BBSLISTC: another build of it
make_list=$build/bench/bbslistc/bbslistc_make_list
measure=$build/bench/bbslistc/bbslistc_measure
work=${WORK_DIR:-$(mktemp -d /dev/shm/bbslistc-versus.XXXXXX)}
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
tuned=$work/tuned_writer
gcc -O2 -o "$tuned" "$tuned_source"

# The median and the quartiles of a list of numbers, and the best of one.
quartiles() {
  tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 }
    function at(q,  i) { i = 1 + q * (NR - 1); return v[int(i)] + (i - int(i)) * (v[int(i) + 1] - v[int(i)]) }
    END { printf "%.3f (%.3f-%.3f)", at(0.5), at(0.25), at(0.75) }'
}
best() { tr ' ' '\n' | sed '/^$/d' | sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }

# ROUNDS runs of A and B in DIR, swapped every round; prints the best wall
# and CPU times of each and the per-round ratios of wall and CPU time.
versus() {  # DIR ROUNDS A -- B
  local dir=$1 n=$2 a=$3 b=$4 round ta tb ca cb
  local walls_a="" walls_b="" cpus_a="" cpus_b="" ratios="" cpu_ratios=""
  for ((round = 0; round < n; ++round)); do
    if ((round % 2 == 0)); then
      read -r ta _ ca < <(eval "\"$measure\" 1 \"$dir\" - -- $a")
      read -r tb _ cb < <(eval "\"$measure\" 1 \"$dir\" - -- $b")
    else
      read -r tb _ cb < <(eval "\"$measure\" 1 \"$dir\" - -- $b")
      read -r ta _ ca < <(eval "\"$measure\" 1 \"$dir\" - -- $a")
    fi
    walls_a+=" $ta" walls_b+=" $tb" cpus_a+=" $ca" cpus_b+=" $cb"
    ratios+=" $(ratio "$ta" "$tb")"
    cpu_ratios+=" $(ratio "$ca" "$cb")"
  done
  printf '%9.4fs %9.4fs %9.4fs %9.4fs  %s  %s\n' "$(best <<<"$walls_a")" "$(best <<<"$walls_b")" \
    "$(best <<<"$cpus_a")" "$(best <<<"$cpus_b")" "$(quartiles <<<"$ratios")" \
    "$(quartiles <<<"$cpu_ratios")"
}

board=$work/board
mkdir -p "$board"
"$make_list" --random 400000 "$board/BBSLIST.DAT"
printf 'Boards of the region\r\n\r\n' >"$board/HEADER.TXT"
printf 'End of the list.\r\n' >"$board/FOOTER.TXT"
printf '%-22s %10s %10s %10s %10s  %-22s  %s\n' run bbslistc tuned cpu tuned_cpu \
  "wall ratio: median (quartiles)" "cpu ratio"
for form in plain ansi; do
  rm -f "$board/ANSI.FLG"
  if [ "$form" = ansi ]; then : >"$board/ANSI.FLG"; fi
  (cd "$board" && "$tuned" rw && cp HS-BBSL.ANS tuned.ans && "$program" >/dev/null)
  cmp -s "$board/HS-BBSL.ANS" "$board/tuned.ans" || { echo "the listings differ ($form)" >&2; exit 1; }
  printf '%-22s ' "400,000 records $form"
  versus "$board" "$rounds" "\"$program\"" "\"$tuned\" rw"
done

sample=$work/sample
mkdir -p "$sample"
cp -p "$root"/samples/board/* "$sample"/
printf '%-22s ' "start-up, sample/cat"
versus "$sample" 101 "\"$program\"" "cat BBSLIST.DAT"
