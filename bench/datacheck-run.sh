#!/usr/bin/env bash
# Times the data-check report as the batch tool runs it on a faculty of 5,000
# courses: the queries alone (--data-json) and queries + layout + PDF + XLSX.
# Uses a private server of its own, removed afterwards.
#
#   bench/datacheck-run.sh [COURSES]     (after scripts/build)
set -euo pipefail

REPO=$(cd "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/.." && pwd)
COURSES=${1:-5000}
T=$(mktemp -d /tmp/zep3-bench.XXXXXX)
trap '"$REPO/scripts/dbserver" stop "$T/db" >/dev/null 2>&1 || true; rm -rf -- "$T"' EXIT

"$REPO/scripts/dbserver" start "$T/db" >/dev/null
ADMIN=(mariadb --no-defaults --socket="$T/db/mysqld.sock" -u"$(id -un)" zep3)
cat "$REPO/db/dictionaries.sql" "$REPO/db/demo.sql" | "${ADMIN[@]}"
# Copies of one winter course, none of them assigned: every one is listed.
"${ADMIN[@]}" -e "
  CREATE TEMPORARY TABLE n (i INT PRIMARY KEY);
  INSERT INTO n SELECT seq FROM seq_1_to_${COURSES};
  INSERT INTO przedmiot (kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, wydzial_dla, stopien,
                         idZaklad, idUser, rok, letnizimowy, w_liczbaGodzin, w_grupy, w_g, c_liczbaGodzin, c_grupy, c_g)
  SELECT CONCAT('B-', i), 's', CONCAT('Przedmiot ', LPAD(i, 5, '0')), 1, 1 + i % 7, 30 + i % 200, 1 + i % 3, 1 + i % 2,
         1 + i % 6, 1, 2026, 0, 30, 1, 30, 15, 2, 30 FROM n;"
echo dziekanat1 | "$REPO/build/bin/zep3-report" --config "$T/db/zep3.ini" --login dziekanat --password-stdin \
  --year 2026 --semester 0 --report sprawdz-pokrycie >/dev/null 2>&1 # hashes the demo password once

run() {
  echo "sh -c 'echo dziekanat1 | exec $REPO/build/bin/zep3-report --config $T/db/zep3.ini --login dziekanat \
--password-stdin --year 2026 --semester 0 --report sprawdz-pokrycie $*'"
}
cd "$REPO"
echo "== queries only (login, queries, JSON) =="
eval "$REPO/bench/pairtime.py" -n 5 -- "$(run --data-json "$T/d.json")"
echo "== queries + layout + PDF + XLSX =="
eval "$REPO/bench/pairtime.py" -n 5 -- "$(run --output "$T/c.pdf" --output "$T/c.xlsx")"
pdfinfo "$T/c.pdf" | grep Pages
