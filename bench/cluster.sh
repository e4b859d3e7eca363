#!/usr/bin/env bash
# The courses tab and a save of 1,000 changed courses on a three-node Galera
# cluster (scripts/cluster, the program given the host list of all three)
# against one plain server, both holding the demo and the synthetic
# university of bench/generate.py. Not part of scripts/test or CI.
#
#   bench/cluster.sh [RUNS]        (default 5 runs after a warm-up, each side)
set -euo pipefail

REPO=$(cd "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/.." && pwd)
RUNS=${1:-5}
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
unset LC_ALL LANGUAGE "${!LC_@}" ZEP3_CONFIG

"$REPO/scripts/setup" >/dev/null
"$REPO/scripts/build" >/dev/null
T=$(mktemp -d /tmp/zep3-cbench.XXXXXX)
cleanup() {
  local rc=$?
  trap - EXIT INT TERM
  "$REPO/scripts/cluster" stop "$T/cluster" >/dev/null 2>&1 || true
  "$REPO/scripts/dbserver" stop "$T/db" >/dev/null 2>&1 || true
  rm -rf -- "$T"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -m 0700 "$T/runtime" "$T/work"
export XDG_RUNTIME_DIR="$T/runtime" XDG_CONFIG_HOME="$T/runtime"

"$REPO/scripts/dbserver" start "$T/db" >/dev/null
"$REPO/scripts/cluster" start "$T/cluster" >/dev/null
python3 "$REPO/bench/generate.py" >"$T/generated.sql"
single=(mariadb --no-defaults --socket="$T/db/mysqld.sock" -u"$(id -un)" zep3)
for f in dictionaries.sql demo.sql; do
  [ -f "$REPO/db/$f" ] && "${single[@]}" <"$REPO/db/$f"
done
"${single[@]}" <"$T/generated.sql"
mariadb --no-defaults --socket="$T/cluster/node1/mysqld.sock" -u"$(id -un)" zep3 <"$T/generated.sql"

run() { # NAME CONFIG
  echo dziekanat1 | "$REPO/build/bin/bench_app" ui "$2" dziekanat 2026 0 "$RUNS" "$T/work" 2>/dev/null |
    awk -v name="$1" '$1 != "warmup" { v[$2] = v[$2] " " $3 }
      END { for (s in v) print name, s, v[s] }'
}
{
  run single "$T/db/zep3.ini"
  run cluster "$T/cluster/zep3.ini"
} | python3 -c '
import statistics, sys
rows = {}
for line in sys.stdin:
    name, step, *values = line.split()
    rows.setdefault(step, {})[name] = statistics.median(float(v) for v in values)
print("%-14s %12s %12s %8s" % ("step (median)", "single ms", "cluster ms", "ratio"))
for step, v in sorted(rows.items()):
    if "single" in v and "cluster" in v:
        print("%-14s %12.1f %12.1f %7.2fx" % (step, v["single"], v["cluster"], v["cluster"] / v["single"]))
'
