#!/usr/bin/env bash
# Compares every module's default book as two builds write it, byte for byte:
#   scripts/compare_books.sh OLD_kv_book_dump NEW_kv_book_dump
# (build the tool with `cmake --build build --target kv_book_dump` before and
# after a change, keeping a copy of the first). Exit status 0 when all match.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 OLD_TOOL NEW_TOOL"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
"$1" "$work/old" >/dev/null 2>&1
"$2" "$work/new" >/dev/null 2>&1
status=0
count=0
for f in "$work"/old/*.rtf "$work"/old/*.RTF; do
  [ -e "$f" ] || continue
  n=$(basename "$f")
  count=$((count + 1))
  if cmp -s "$f" "$work/new/$n"; then
    echo "same      $n ($(stat -c %s "$f") bytes)"
  else
    echo "DIFFERENT $n"
    status=1
  fi
done
for f in "$work"/new/*.rtf "$work"/new/*.RTF; do
  [ -e "$f" ] && [ ! -e "$work/old/$(basename "$f")" ] && { echo "ONLY NEW  $(basename "$f")"; status=1; }
done
echo "$count books compared"
exit $status
