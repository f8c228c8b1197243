#!/usr/bin/env bash
# Formats the C++ sources of a tree with the pinned clang-format and the tree's
# .clang-format, generated tables excepted.
#   scripts/format.sh [TREE]           format in place (default: this tree)
#   scripts/format.sh --check [TREE]   change nothing; exit 1 and name the
#                                      files that are not formatted
set -euo pipefail
CLANG_FORMAT=clang-format-14 # the major version every developer and CI use

check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
tree=$(cd "${1:-$(dirname "$0")/..}" && pwd)
command -v "$CLANG_FORMAT" >/dev/null || { echo "$CLANG_FORMAT is missing (scripts/setup.sh installs it)"; exit 2; }

# Tables written by the shells' generators stay as the generators write them.
generated='^shells/(rect|hex)_tables_data\.cpp$'

cd "$tree"
mapfile -t files < <(
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' # new files too
  else
    find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's#^\./##'
  fi | grep -Ev "$generated" | sort)

if [ "$check" -eq 1 ]; then
  # clang-format names every file it would change in its warnings; a batch that
  # fails otherwise (a file it cannot read) is named by its failure. Each batch
  # prints whole short lines, so parallel batches do not mix.
  mapfile -t bad < <(printf '%s\0' "${files[@]}" |
    xargs -0 -n 50 -P "$(nproc)" sh -c 'out=$("$0" --dry-run -Werror "$@" 2>&1 >/dev/null)
      status=$?
      names=$(printf "%s\n" "$out" |
        sed -n "s/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p" | sort -u)
      if [ -n "$names" ]; then printf "%s\n" "$names"
      elif [ "$status" -ne 0 ]; then echo "(clang-format failed in a batch starting at $1: $(printf "%s" "$out" | head -1))"
      fi' "$CLANG_FORMAT" | sort -u)
  if [ ${#bad[@]} -gt 0 ]; then
    printf 'not formatted: %s\n' "${bad[@]}"
    echo "${#bad[@]} of ${#files[@]} files need scripts/format.sh"
    exit 1
  fi
  echo "all ${#files[@]} files formatted"
else
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$CLANG_FORMAT" -i
  echo "formatted ${#files[@]} files"
fi
