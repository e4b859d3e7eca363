#!/usr/bin/env bash
# Compares two PDFs pixel by pixel as rendered at 300 dpi (pdftoppm), page by
# page: the check that a faster painter still draws the same pages.
#
#   bench/compare-renders.sh A.pdf B.pdf [DPI]
#
# Prints the pages that differ and exits 1 when any does (or the page counts differ).
set -euo pipefail

A=$1 B=$2 DPI=${3:-300}
pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
NA=$(pages "$A") NB=$(pages "$B")
if [ "$NA" != "$NB" ]; then
  echo "page counts differ: $NA and $NB"
  exit 1
fi
T=$(mktemp -d /tmp/zep3-renders.XXXXXX)
trap 'rm -rf -- "$T"' EXIT
compare_page() {
  local i=$1
  pdftoppm -r "$DPI" -f "$i" -l "$i" -singlefile "$A" "$T/a$i"
  pdftoppm -r "$DPI" -f "$i" -l "$i" -singlefile "$B" "$T/b$i"
  cmp -s "$T/a$i.ppm" "$T/b$i.ppm" || echo "page $i differs"
  rm -f "$T/a$i.ppm" "$T/b$i.ppm"
}
export -f compare_page
export A B DPI T
DIFF=$(seq 1 "$NA" | xargs -P "$(( $(nproc) > 4 ? 4 : $(nproc) ))" -I{} bash -c 'compare_page {}')
if [ -n "$DIFF" ]; then
  echo "$DIFF" | sort -k2 -n
  exit 1
fi
echo "all $NA pages identical at $DPI dpi"
