#!/usr/bin/env bash
# Times bbslistc on generated lists of 100,000, 400,000 and 1,600,000
# records, in the plain and the ANSI form, against the bare read-and-write
# program (bare_rw: reads the list in bbslistc's read blocks and writes as
# many bytes as the listing holds in its write blocks, into a file emptied
# and written anew as the listing is) and against cat copying the listing.
# The programs run in interleaved rounds, so that a slow spell of a shared
# machine falls on all of them; each one's best round is shown, with the
# ratio of the best times and the median of the ratios round by round, the
# best CPU times (user and system; steadier than wall-clock time on a
# shared machine) with their ratio, and bbslistc's peak resident set size.
# bare_rw --touch, which also reads every cache line it reads and fills
# every block before writing it, is shown beside it ("touched", and
# bbslistc's best time over its best): the floor for a program that makes
# its output in user space at all.
# GNU cat copies a regular file to a regular file inside the kernel
# (copy_file_range), never touching the bytes: it is shown for scale only.
# Then, on 100,000 records in each form, the record block writer alone is
# timed (writer_bench: from memory into a sink that drops the bytes), and
# callgrind counts bbslistc's user-space instructions: the whole run per
# record, and per record beyond a run on an empty list (the start and the
# end of the run taken off).
#   bash bench/bbslistc/run.sh BUILD_DIR [ROUNDS]
# The lists are made in WORK_DIR (default BUILD_DIR/bench/bbslistc/work);
# a tmpfs there (e.g. WORK_DIR=/dev/shm/bbslistc-bench) keeps the disk out.
# Goals: bbslistc at most 1.10 x bare_rw's time in both forms at every size;
# at most 170 (plain) and 200 (ANSI) instructions per record; peak memory
# flat in the list's size.
set -euo pipefail
build=$(cd "${1:?usage: run.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-7}
cmake --build "$build" --target bbslistc bbslistc_make_list bbslistc_measure bbslistc_bare_rw \
  bbslistc_writer_bench >/dev/null
program=$build/bbslistc/bbslistc
make_list=$build/bench/bbslistc/bbslistc_make_list
measure=$build/bench/bbslistc/bbslistc_measure
bare=$build/bench/bbslistc/bbslistc_bare_rw
writer_bench=$build/bench/bbslistc/bbslistc_writer_bench
work=${WORK_DIR:-$build/bench/bbslistc/work}
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# The best of a list of times, and the median of a list of numbers.
best() { tr ' ' '\n' | sort -g | head -1; }
median() { tr ' ' '\n' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

make_board() {  # DIR COUNT
  mkdir -p "$1"
  "$make_list" "$2" "$1/BBSLIST.DAT"
  printf 'Boards of the region\r\n\r\n' > "$1/HEADER.TXT"
  printf 'End of the list.\r\n' > "$1/FOOTER.TXT"
}

set_form() {  # DIR FORM
  rm -f "$1/ANSI.FLG"
  if [ "$2" = ansi ]; then : > "$1/ANSI.FLG"; fi
}

printf '%-9s %-6s %10s %9s %9s %6s %6s %9s %9s %6s %9s %6s %9s %8s\n' records form listing_MB \
  bbslistc bare ratio median cpu cpu_bare ratio touched ratio cat rss_KiB
for count in 100000 400000 1600000; do
  dir=$work/$count
  make_board "$dir" "$count"
  for form in plain ansi; do
    set_form "$dir" "$form"
    # A first run of each makes the files the later rounds empty again.
    "$measure" 1 "$dir" - -- "$program" >/dev/null
    size=$(stat -c %s "$dir/HS-BBSL.ANS")
    "$measure" 1 "$dir" - -- "$bare" BBSLIST.DAT bare.out "$size" >/dev/null
    t_progs="" t_bares="" t_touches="" t_cats="" c_progs="" c_bares="" ratios="" rss=0
    for ((round = 0; round < rounds; ++round)); do
      read -r t_prog rss_prog c_prog < <("$measure" 1 "$dir" - -- "$program")
      read -r t_bare _ c_bare < <("$measure" 1 "$dir" - -- "$bare" BBSLIST.DAT bare.out "$size")
      read -r t_touch _ _ < <("$measure" 1 "$dir" - -- "$bare" --touch BBSLIST.DAT bare.out "$size")
      read -r t_cat _ _ < <("$measure" 1 "$dir" "$dir/copy.ans" -- cat HS-BBSL.ANS)
      t_progs+=" $t_prog" t_bares+=" $t_bare" t_touches+=" $t_touch" t_cats+=" $t_cat"
      c_progs+=" $c_prog" c_bares+=" $c_bare"
      ratios+=" $(awk -v a="$t_prog" -v b="$t_bare" 'BEGIN { print a / b }')"
      if [ "$rss_prog" -gt "$rss" ]; then rss=$rss_prog; fi
    done
    cmp -s "$dir/HS-BBSL.ANS" "$dir/copy.ans" || { echo "copy differs" >&2; exit 1; }
    [ "$(stat -c %s "$dir/bare.out")" = "$size" ] || { echo "bare_rw wrote a different size" >&2; exit 1; }
    b_prog=$(best <<<"${t_progs# }") b_bare=$(best <<<"${t_bares# }") b_cat=$(best <<<"${t_cats# }")
    b_touch=$(best <<<"${t_touches# }")
    bc_prog=$(best <<<"${c_progs# }") bc_bare=$(best <<<"${c_bares# }")
    printf '%-9s %-6s %10.1f %8.3fs %8.3fs %6.2f %6.2f %8.4fs %8.4fs %6.2f %8.3fs %6.2f %8.3fs %8s\n' \
      "$count" "$form" "$(awk -v s="$size" 'BEGIN { print s / 1048576 }')" "$b_prog" "$b_bare" \
      "$(awk -v a="$b_prog" -v b="$b_bare" 'BEGIN { print a / b }')" "$(median <<<"${ratios# }")" \
      "$bc_prog" "$bc_bare" "$(awk -v a="$bc_prog" -v b="$bc_bare" 'BEGIN { print a / b }')" \
      "$b_touch" "$(awk -v a="$b_prog" -v b="$b_touch" 'BEGIN { print a / b }')" "$b_cat" "$rss"
  done
  rm -rf "$dir"
done

count=100000
make_board "$work/list" "$count"
make_board "$work/empty" 0
echo
"$writer_bench" "$work/list/BBSLIST.DAT"
if ! command -v valgrind >/dev/null; then
  echo "valgrind not found: no instruction counts" >&2
  exit 0
fi
# Instructions counted by callgrind for one run in DIR.
instructions() {
  (cd "$1" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" 2>&1 >/dev/null) |
    awk '/refs:/ { gsub(",", "", $NF); print $NF }'
}
printf '\n%-9s %-6s %14s %12s %16s\n' records form instructions per_record per_record_net
for form in plain ansi; do
  set_form "$work/list" "$form"
  set_form "$work/empty" "$form"
  total=$(instructions "$work/list")
  empty=$(instructions "$work/empty")
  printf '%-9s %-6s %14s %12.1f %16.1f\n' "$count" "$form" "$total" \
    "$(awk -v t="$total" -v n="$count" 'BEGIN { print t / n }')" \
    "$(awk -v t="$total" -v e="$empty" -v n="$count" 'BEGIN { print (t - e) / n }')"
done
