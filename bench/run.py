#!/usr/bin/env python3
"""Measures the program on the synthetic university and prints one table.

Run by scripts/bench, which starts the server, loads the university and
builds the program; see there. Every figure is the median of RUNS runs after
one warm-up run, with its baseline measured in the same call, so that a
loaded machine moves both alike.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

PASSWORD = b"dziekanat1\n"
LOGIN = "dziekanat"
YEAR, SEMESTER, FACULTY, FOR_FACULTY = 2026, 0, 1, 2
RATED_PAGES = 20
BIG_TABLES = {"przedmiot", "osoba", "osoba_przedmiot"}
SQL_WORDS = {"ON", "WHERE", "INNER", "LEFT", "RIGHT", "JOIN", "GROUP", "ORDER", "USING", "CROSS", "STRAIGHT_JOIN"}
YEAR_INDEXES = {"ix_osoba_wydzial_rok", "ix_przedmiot_wydzial_rok_sem"}


def timed(cmd, stdin=b"", cwd=None, out=None):
    """Runs cmd; returns (wall seconds, peak resident KiB, stdout, stderr)."""
    with tempfile.TemporaryFile() as o, tempfile.TemporaryFile() as e:
        start = time.perf_counter()
        p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=o, stderr=e, cwd=cwd)
        p.stdin.write(stdin)
        p.stdin.close()
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.perf_counter() - start
        p.returncode = os.waitstatus_to_exitcode(status)
        o.seek(0)
        e.seek(0)
        stdout, stderr = o.read().decode(errors="replace"), e.read().decode(errors="replace")
    if p.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (p.returncode, " ".join(cmd), stderr[-2000:]))
    return wall, usage.ru_maxrss, stdout, stderr


def repeat(runs, fn):
    """fn() once as a warm-up, then runs times; the list of results."""
    fn()
    return [fn() for _ in range(runs)]


class Table:
    def __init__(self):
        self.rows = []

    def add(self, what, program, baseline, ratio, target, ok):
        self.rows.append((what, program, baseline, ratio, target, "yes" if ok else "NO"))

    def print(self):
        head = ("what", "program", "baseline", "ratio", "target", "ok?")
        widths = [max(len(str(r[i])) for r in self.rows + [head]) for i in range(6)]
        line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
        print(line(head))
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
        for r in self.rows:
            print(line(r))


def ms(seconds):
    return "%.0f ms" % (seconds * 1000) if seconds < 10 else "%.1f s" % seconds


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--repo", required=True)
    ap.add_argument("--config", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--only", default="", help="comma-separated: ui,reports,explain,libreoffice,memory")
    a = ap.parse_args()
    only = set(filter(None, a.only.split(",")))
    want = lambda part: not only or part in only
    bin_dir = os.path.join(a.repo, "build", "bin")
    # the client goes the program's way: the same account over the same TCP link
    settings = dict(l.strip().split("=", 1) for l in open(a.config) if "=" in l)
    client_cnf = os.path.join(a.work, "client.cnf")
    with open(os.open(client_cnf, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
        f.write("[client]\nhost=%s\nport=%s\nuser=%s\npassword=%s\n" % (
            settings["host"], settings["port"], settings["user"], settings["password"]))
    client = ["mariadb", "--defaults-file=" + client_cnf, "--batch", settings["database"]]
    table = Table()
    work = a.work

    def client_run(sql_file):
        with open(sql_file, "rb") as f:
            return timed(client, f.read())[0]

    # --- query plans -------------------------------------------------------
    subprocess.run([os.path.join(bin_dir, "bench_app"), "report-sql", str(FACULTY), str(YEAR), str(SEMESTER),
                    str(FOR_FACULTY), os.path.join(work, "reports.json")], check=True, stderr=subprocess.DEVNULL)
    with open(os.path.join(work, "reports.json")) as f:
        report_sql = json.load(f)
    # --- the courses tab -----------------------------------------------------
    if want("ui"):
        print("== courses tab: %d runs after a warm-up, in one process ==" % a.runs, flush=True)
        out = timed([os.path.join(bin_dir, "bench_app"), "ui", a.config, LOGIN, str(YEAR), str(SEMESTER),
                     str(a.runs), work], PASSWORD)[2]
        steps = {}
        for l in out.split("\n"):
            parts = l.split()
            if len(parts) == 3 and parts[0] != "warmup":
                steps.setdefault(parts[1], []).append(float(parts[2]) / 1000)
        base_tab = repeat(a.runs, lambda: client_run(os.path.join(work, "tab.sql")))
        tab, btab = statistics.median(steps["tab"]), statistics.median(base_tab)
        table.add("courses tab shown after login", "%s (window %s)" % (ms(tab), ms(statistics.median(steps["tab-window"]))),
                  ms(btab) + " (mariadb)", "%.2f×" % (tab / btab), "≤ 1.5×", tab / btab <= 1.5)
        for step, what in (("sort", "title-click sort of 3,000 courses"),
                           ("move", "current row moved, recomputed (1,000 ×)")):
            v = steps[step]
            table.add(what, "median %s, max %s" % (ms(statistics.median(v)), ms(max(v))), "—", "—",
                      "each ≤ 50 ms", max(v) <= 0.05)
        base_save = [client_run(os.path.join(work, "save-%d.sql" % r)) for r in range(1, a.runs + 1)]
        save, bsave = statistics.median(steps["save"]), statistics.median(base_save)
        table.add("saving 1,000 changed courses", ms(save), ms(bsave) + " (mariadb)", "%.2f×" % (save / bsave),
                  "≤ 1.5×", save / bsave <= 1.5)

    if want("explain"):
        tab_sql = os.path.join(work, "tab.sql")
        if not os.path.exists(tab_sql):
            timed([os.path.join(bin_dir, "bench_app"), "ui", a.config, LOGIN, str(YEAR), str(SEMESTER), "0", work],
                  PASSWORD)
        with open(tab_sql) as f:
            plans = dict(report_sql, **{"courses tab": [t for t in f.read().split(";\n")
                                                         if t.strip().upper().startswith("SELECT")]})
        print("== query plans: big tables scanned, read for the faculty without the year, or over 20,000 rows ==")
        bad = 0
        for report, statements in plans.items():
            for n, statement in enumerate(statements, 1):
                body = re.sub(r"--[^\n]*", "", statement)
                out = timed(client, ("EXPLAIN " + body).encode())[2]
                lines = out.strip().split("\n")
                # EXPLAIN names tables by their aliases
                big = set(BIG_TABLES)
                for m in re.finditer(r"\b(?:FROM|JOIN)\s+(\w+)(?:\s+(?:AS\s+)?(\w+))?", body, re.I):
                    if m.group(1) in BIG_TABLES and m.group(2) and m.group(2).upper() not in SQL_WORDS:
                        big.add(m.group(2))
                cols = lines[0].split("\t")
                for l in lines[1:]:
                    r = dict(zip(cols, l.split("\t")))
                    estimate = int(re.match(r"\d*", r.get("rows", "")).group() or 0)
                    keys = r.get("key", "").split("|")
                    lengths = r.get("key_len", "").split("|")
                    # the faculty/year indexes serving the faculty alone (4 bytes)
                    faculty_only = any(k in YEAR_INDEXES and l == "4" for k, l in zip(keys, lengths))
                    if r.get("table") in big and (r.get("type") in ("ALL", "index") or estimate > 20000
                                                         or faculty_only):
                        bad += 1
                        print("  %s query %d: %s read by %s %s (key length %s), %s rows" % (
                            report, n, r["table"], r["type"], r["key"], r["key_len"], r["rows"]))
        print("  none" if bad == 0 else "  %d reads" % bad)

    # --- reports -----------------------------------------------------------
    def tool(report, outputs, extra=()):
        cmd = [os.path.join(bin_dir, "zep3-report"), "--config", a.config, "--login", LOGIN, "--password-stdin",
               "--year", str(YEAR), "--semester", str(SEMESTER), "--report", report, "--timings"]
        if report in ("rmw", "zajecia-zlecane"):
            cmd += ["--for-faculty", str(FOR_FACULTY)]
        for o in outputs:
            cmd += ["--output", o]
        return cmd + list(extra)

    def stages(stderr):
        m = re.search(r"Czasy \[ms\]: (.*)", stderr)
        # milliseconds to seconds; "strony" is the page count
        return dict((k, float(v) if k == "strony" else float(v) / 1000)
                    for k, v in re.findall(r"(\w+) ([\d.]+)", m.group(1)))

    if want("reports"):
        print("== reports: PDF and XLSX through zep3-report, %d runs after a warm-up ==" % a.runs, flush=True)
        for report, statements in report_sql.items():
            pdf, xlsx = os.path.join(work, report + ".pdf"), os.path.join(work, report + ".xlsx")
            runs = repeat(a.runs, lambda: timed(tool(report, [pdf, xlsx]), PASSWORD, cwd=a.repo))
            split = [stages(r[3]) for r in runs]
            med = lambda k: statistics.median(s.get(k, 0) for s in split)
            queries, layout, p, x = med("zapytania"), med("układ"), med("PDF"), med("XLSX")
            pages = int(split[0].get("strony", 0))
            sql_file = os.path.join(work, report + ".sql")
            with open(sql_file, "w") as f:
                f.write("SET NAMES utf8mb4 COLLATE utf8mb4_polish_ci;\n")
                f.write("".join(s.rstrip().rstrip(";") + ";\n" for s in statements))
            base = statistics.median(repeat(a.runs, lambda: client_run(sql_file)))
            engine = layout + p
            rate = pages / engine if engine > 0 else float("inf")
            # a report of a few pages is all fixed cost: its rate says nothing
            rated = pages >= RATED_PAGES
            table.add("%s (%d pages)" % (report, pages),
                      "queries %s, layout %s, PDF %s, XLSX %s" % (ms(queries), ms(layout), ms(p), ms(x)),
                      ms(base) + " (mariadb)",
                      "engine/queries %.2f, %.0f pages/s" % (engine / queries, rate),
                      "≤ 1; ≥ 200 pages/s" + ("" if rated else " (n/a below %d pages)" % RATED_PAGES),
                      engine <= queries and (rate >= 200 or not rated))
        for report in ("osobowy", "ustalenie-obowiazkow"):
            pdf = os.path.join(work, report + "-all.pdf")
            wall = statistics.median(r[0] for r in repeat(a.runs, lambda: timed(tool(report, [pdf]), PASSWORD,
                                                                                  cwd=a.repo)))
            table.add("%s for all staff, PDF end to end" % report, ms(wall), "—", "—", "≤ 10 s", wall <= 10)

    if want("libreoffice"):
        pdf, xlsx = os.path.join(work, "a.pdf"), os.path.join(work, "a.xlsx")
        timed(tool("czesc-a", [xlsx]), PASSWORD, cwd=a.repo)
        lo_dir = os.path.join(work, "lo")
        lo = ["soffice", "-env:UserInstallation=file://" + os.path.join(work, "lo-profile"), "--headless",
              "--convert-to", "pdf", "--outdir", lo_dir, xlsx]
        program = statistics.median(r[0] for r in repeat(a.runs, lambda: timed(tool("czesc-a", [pdf]), PASSWORD,
                                                                                 cwd=a.repo)))
        office = statistics.median(r[0] for r in repeat(a.runs, lambda: timed(lo)))
        table.add("czesc-a as PDF, end to end", ms(program), ms(office) + " (LibreOffice from XLSX)",
                  "%.1f× faster" % (office / program), "≥ 10× faster", office / program >= 10)

    if want("memory"):
        peak_tab = statistics.median(r[1] for r in repeat(a.runs, lambda: timed(
            [os.path.join(bin_dir, "bench_app"), "ui", a.config, LOGIN, str(YEAR), str(SEMESTER), "0", work],
            PASSWORD)))
        pdf, xlsx = os.path.join(work, "m.pdf"), os.path.join(work, "m.xlsx")
        peak_a = statistics.median(r[1] for r in repeat(a.runs, lambda: timed(tool("czesc-a", [pdf, xlsx]), PASSWORD,
                                                                                cwd=a.repo)))
        table.add("peak memory, courses tab open", "%.0f MB" % (peak_tab / 1024), "—", "—", "≤ 250 MB",
                  peak_tab / 1024 <= 250)
        table.add("peak memory, zep3-report czesc-a", "%.0f MB" % (peak_a / 1024), "—", "—", "≤ 300 MB",
                  peak_a / 1024 <= 300)

    print()
    table.print()


if __name__ == "__main__":
    main()
