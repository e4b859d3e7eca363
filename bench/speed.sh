#!/usr/bin/env bash
# The report engine's speed and memory, each against a yardstick measured in
# the same run:
#   1. bench_report (data-check report, 5,000 rows): layout + PDF and
#      layout + XLSX pages/s, this build and a baseline build;
#   2. zep3-report to PDF at 2,000 courses against LibreOffice headless
#      converting the tool's own XLSX of the same run to PDF (start-up
#      included), and against the baseline's zep3-report;
#   3. peak memory of zep3-report at 15,000 courses (PDF and XLSX).
# The pages of both builds are compared as 300 dpi renders (compare-renders.sh).
#
#   bench/speed.sh [BASELINE-REVISION]      (after scripts/build)
#
# The baseline (default: the revision before the speed work) is exported
# with git archive and built in a temporary folder, or taken from
# BASELINE_BIN=folder-with-bench_report-and-zep3-report. LibreOffice Calc is
# installed here, for the bench only, when it is missing. Not part of the tests.
set -euo pipefail

REPO=$(cd "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/.." && pwd)
BASE_REV=${1:-aab83b3}
T=$(mktemp -d /tmp/zep3-speed.XXXXXX)
trap '"$REPO/scripts/dbserver" stop "$T/db" >/dev/null 2>&1 || true; rm -rf -- "$T"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$T/runtime"
mkdir -m 0700 "$T/runtime"

if ! command -v soffice >/dev/null; then
  SUDO=(); [ "$(id -u)" -ne 0 ] && SUDO=(sudo)
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends libreoffice-calc-nogui >/dev/null
fi

NEW=$REPO/build/bin BASE=${BASELINE_BIN:-$T/base/build/bin}
if [ -z "${BASELINE_BIN:-}" ]; then
  echo "== building the baseline $BASE_REV =="
  mkdir -p "$T/base"
  git -C "$REPO" archive "$BASE_REV" | tar -x -C "$T/base"
  cmake -S "$T/base" -B "$T/base/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEP3_BUILD_TESTS=OFF >/dev/null
  cmake --build "$T/base/build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-4}" --target bench_report zep3-report >/dev/null
fi

echo "== layout and export, 5,000 rows (best of 5 runs each) =="
echo "-- this build"; "$NEW/bench_report" 5000 "$T/new" | tee "$T/new.txt"
echo "-- baseline (five processes, each step's best)"
for i in 1 2 3 4 5; do "$BASE/bench_report" 5000 "$T/old" >> "$T/old.txt"; done
grep -v '^rows' "$T/old.txt" | sort -k1,1 -k2,2n | awk '!seen[$1]++'
# seconds of a step: the best of the baseline's runs; this build's best and its first (cold) run
best() { awk -v k="$2" '$1 == k { if (m == "" || $2 < m) m = $2 } END { print m }' "$1"; }
first() { sed -n 's/^first run: //p' "$1" | tr ',;' '\n\n' | awk -v k="$2" '$1 == k { print $2 }'; }
pages=$(awk '/^rows/ { print $4; exit }' "$T/new.txt")
for k in layout pdf xlsx layout+pdf layout+xlsx; do
  n=$(best "$T/new.txt" "$k")
  case $k in
    *+*) f=$(awk -v a="$(first "$T/new.txt" layout)" -v b="$(first "$T/new.txt" "${k#layout+}")" 'BEGIN { print a + b }')
         o=$(awk -v a="$(best "$T/old.txt" layout)" -v b="$(best "$T/old.txt" "${k#layout+}")" 'BEGIN { print a + b }') ;;
    *) f=$(first "$T/new.txt" "$k") o=$(best "$T/old.txt" "$k") ;;
  esac
  awk -v k="$k" -v p="$pages" -v n="$n" -v f="$f" -v o="$o" \
    'BEGIN { printf "%-12s %5.0f pages/s (first run %4.0f) vs baseline %4.0f: %.1fx (first run %.1fx)\n", k, p / n, p / f, p / o, o / n, o / f }'
done
"$REPO/bench/compare-renders.sh" "$T/old/b.pdf" "$T/new/b.pdf"

echo "== the batch tool on a database of 2,000 and 15,000 courses =="
"$REPO/scripts/dbserver" start "$T/db" >/dev/null
ADMIN=(mariadb --no-defaults --socket="$T/db/mysqld.sock" -u"$(id -un)" zep3)
cat "$REPO/db/dictionaries.sql" "$REPO/db/demo.sql" | "${ADMIN[@]}"
# copies of one winter course, none of them assigned, so every one is listed:
# 2,000 in 2026, 15,000 in 2027
for spec in "2026 2000" "2027 15000"; do
  set -- $spec
  "${ADMIN[@]}" -e "
    CREATE TEMPORARY TABLE n (i INT PRIMARY KEY);
    INSERT INTO n SELECT seq FROM seq_1_to_$2;
    INSERT INTO przedmiot (kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, wydzial_dla, stopien,
                           idZaklad, idUser, rok, letnizimowy, w_liczbaGodzin, w_grupy, w_g, c_liczbaGodzin, c_grupy, c_g)
    SELECT CONCAT('B', $1, '-', i), 's', CONCAT('Przedmiot ', LPAD(i, 5, '0')), 1, 1 + i % 7, 30 + i % 200, 1 + i % 3,
           1 + i % 2, 1 + i % 6, 1, $1, 0, 30, 1, 30, 15, 2, 30 FROM n;"
done
tool() { # BIN YEAR OUTPUTS...
  local bin=$1 year=$2; shift 2
  echo "sh -c 'echo dziekanat1 | exec $bin/zep3-report --config $T/db/zep3.ini --login dziekanat --password-stdin --year $year --semester 0 --report sprawdz-pokrycie $*'"
}
cd "$REPO"
eval "$(tool "$NEW" 2026 --output "$T/r.xlsx")" # hashes the demo password once; the XLSX LibreOffice converts
pdfpages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
eval "$(tool "$NEW" 2026 --output "$T/r.pdf")"
echo "2,000 courses: $(pdfpages "$T/r.pdf") pages"
LO="soffice -env:UserInstallation=file://$T/lo-profile --headless --convert-to pdf --outdir $T/lo $T/r.xlsx"
$LO >/dev/null 2>&1 # creates LibreOffice's profile: not part of the timing
echo "LibreOffice prints the XLSX on $(pdfpages "$T/lo/r.pdf") pages"
A_PDF=$(tool "$NEW" 2026 --output "$T/a.pdf")
B_PDF=$(tool "$BASE" 2026 --output "$T/b.pdf")
A_BOTH=$(tool "$NEW" 2027 --output "$T/a.pdf" --output "$T/a.xlsx")
B_BOTH=$(tool "$BASE" 2027 --output "$T/b.pdf" --output "$T/b.xlsx")
echo "-- zep3-report to PDF (A) against LibreOffice converting its XLSX (B)"
eval "\"$REPO/bench/pairtime.py\" -n 5 --vs \"\$LO\" -- $A_PDF"
echo "-- zep3-report to PDF: this build (A) against the baseline (B)"
eval "\"$REPO/bench/pairtime.py\" -n 5 --vs \"\$B_PDF\" -- $A_PDF"
echo "-- 15,000 courses to PDF and XLSX, peak memory: this build (A) against the baseline (B)"
eval "\"$REPO/bench/pairtime.py\" -n 3 --vs \"\$B_BOTH\" -- $A_BOTH"
echo "15,000 courses: $(pdfpages "$T/a.pdf") pages"
