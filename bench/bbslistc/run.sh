#!/usr/bin/env bash
# Times bbslistc on generated lists of 100,000 and 400,000 records, in the
# plain and the ANSI form, against cat copying the listing it produced
# (the same bytes written), and reports each one's peak resident set size.
# GNU cat copies a regular file to a regular file inside the kernel
# (copy_file_range), never touching the bytes; dd with 128 KiB blocks is
# shown beside it as the copy through read and write that bbslistc does.
#   bash bench/bbslistc/run.sh BUILD_DIR [RUNS]
# Goal: at most 1.2 x cat's time, under 4 MB peak RSS, flat in list size.
set -euo pipefail
build=$(cd "${1:?usage: run.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-5}
cmake --build "$build" --target bbslistc bbslistc_make_list bbslistc_measure >/dev/null
program=$build/bbslistc/bbslistc
make_list=$build/bench/bbslistc/bbslistc_make_list
measure=$build/bench/bbslistc/bbslistc_measure
work=$build/bench/bbslistc/work
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

printf '%-8s %-6s %10s %9s %9s %6s %9s %6s %8s %8s\n' \
  records form listing_MB bbslistc cat ratio dd ratio rss_KiB cat_KiB
for count in 100000 400000; do
  dir=$work/$count
  mkdir -p "$dir"
  "$make_list" "$count" "$dir/BBSLIST.DAT"
  printf 'Boards of the region\r\n\r\n' > "$dir/HEADER.TXT"
  printf 'End of the list.\r\n' > "$dir/FOOTER.TXT"
  for form in plain ansi; do
    rm -f "$dir/ANSI.FLG"
    [ "$form" = ansi ] && : > "$dir/ANSI.FLG"
    read -r t_prog rss_prog < <("$measure" "$runs" "$dir" - -- "$program")
    read -r t_cat rss_cat < <("$measure" "$runs" "$dir" "$dir/copy.ans" -- cat HS-BBSL.ANS)
    cmp -s "$dir/HS-BBSL.ANS" "$dir/copy.ans" || { echo "copy differs" >&2; exit 1; }
    read -r t_dd _ < <("$measure" "$runs" "$dir" - -- dd if=HS-BBSL.ANS of=copy.ans bs=128K status=none)
    size=$(stat -c %s "$dir/HS-BBSL.ANS")
    printf '%-8s %-6s %10.1f %8.3fs %8.3fs %6.2f %8.3fs %6.2f %8s %8s\n' "$count" "$form" \
      "$(awk -v s="$size" 'BEGIN { print s / 1048576 }')" "$t_prog" "$t_cat" \
      "$(awk -v a="$t_prog" -v b="$t_cat" 'BEGIN { print a / b }')" "$t_dd" \
      "$(awk -v a="$t_prog" -v b="$t_dd" 'BEGIN { print a / b }')" "$rss_prog" "$rss_cat"
  done
  rm -f "$dir/copy.ans" "$dir/HS-BBSL.ANS"
done
