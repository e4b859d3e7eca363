#!/usr/bin/env python3
"""Writes the SQL of a synthetic university to standard output.

    bench/generate.py [--seed N] | mariadb zep3

Load it into a database that holds db/schema.sql, db/dictionaries.sql
(titles, positions, kinds of studies, coefficient sets, rates, staff
categories) and db/demo.sql (the login "dziekanat" of faculty 1); it replaces the
faculties, departments, courses, staff and assignments.

Twenty faculties, each with about 3,000 courses per semester in both
semesters of 2025 and 2026, about 1,500 staff a year and 15,000 assignments
per semester. Faculty 1 (the one the benchmark logs into) has exactly 3,000
courses per semester, 1,500 staff and 15,000 assignments per semester. The spreads are
those of a real faculty: 5-400 students, all five forms of classes, pay
conditions and English multipliers on some courses, every title/position
pair, courses taught for other faculties, staff teaching for other
faculties, some NULL hours and absences.
"""
import argparse
import random
import sys

FACULTIES = 20
MEASURED = 1
YEARS = (2025, 2026)  # an earlier year too: queries must find one year by index
DEPARTMENTS_PER_FACULTY = 12
BATCH = 1000

KINDS = ["s"] * 12 + ["a", "d", "us", "ur", "nsw", "nsw", "nsz", "nsz"]
FORMS = ["w", "c", "l", "p", "lk"]
# (title, position) pairs: every category pair of the part B/D statements
# plus a few pairs no category lists
PAIRS = [(1, 1), (1, 2), (2, 2), (2, 4), (3, 4), (2, 3), (3, 3), (3, 5), (4, 5), (5, 5), (3, 6), (4, 6), (5, 6),
         (3, 7), (4, 7), (5, 7), (4, 16), (4, 17), (5, 17), (4, 8), (5, 8), (4, 12), (5, 12), (5, 11), (6, 11),
         (7, 11), (1, 10), (2, 10), (3, 10), (4, 10), (5, 10), (6, 10), (4, 9), (5, 9), (6, 9), (4, 13), (5, 13),
         (5, 14), (6, 14), (7, 14), (4, 15), (5, 15), (3, 1), (6, 7)]
PENSUM = {1: 210, 2: 210, 3: 240, 4: 240, 5: 360, 6: 360, 7: 240, 8: 90, 9: 0, 10: 0, 11: 0, 12: 60, 13: 0, 14: 0,
          15: 0, 16: 540, 17: 540}
FIRST = ["Anna", "Piotr", "Katarzyna", "Krzysztof", "Małgorzata", "Andrzej", "Agnieszka", "Tomasz", "Barbara",
         "Paweł", "Ewa", "Michał", "Zofia", "Łukasz", "Żaneta", "Grzegorz", "Jolanta", "Stanisław"]
LAST = ["Nowak", "Kowalski", "Wiśniewska", "Wójcik", "Kowalczyk", "Kamiński", "Lewandowska", "Zieliński",
        "Szymańska", "Woźniak", "Dąbrowski", "Kozłowska", "Jankowski", "Mazur", "Kwiatkowska", "Krawczyk",
        "Piotrowski", "Grabowska", "Nowakowski", "Pawłowska", "Michalski", "Ślusarczyk", "Żółkowska", "Świątek"]
SUBJECTS = ["Analiza matematyczna", "Algebra liniowa", "Fizyka", "Chemia ogólna", "Podstawy programowania",
            "Bazy danych", "Sieci komputerowe", "Mechanika", "Termodynamika", "Ekonomia", "Zarządzanie projektami",
            "Metrologia", "Teoria obwodów", "Elektronika", "Automatyka", "Język angielski", "Statystyka",
            "Grafika inżynierska", "Materiałoznawstwo", "Wytrzymałość materiałów", "Ochrona środowiska",
            "Systemy operacyjne", "Inżynieria oprogramowania", "Prawo gospodarcze", "Marketing", "Żywienie"]
COEFF = {"sobota": 1.5, "niedziela": 1.5, "dojazd": 1.2, "po21": 1.3}


def q(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "''") + "'"


def sql_value(v):
    if v is None:
        return "NULL"
    if isinstance(v, str):
        return q(v)
    if isinstance(v, float):
        return repr(v)
    return str(v)


class Writer:
    """Multi-row INSERTs of BATCH rows each."""

    def __init__(self, out, table, columns):
        self.out, self.table, self.columns, self.rows = out, table, columns, []

    def add(self, row):
        self.rows.append("(" + ",".join(sql_value(v) for v in row) + ")")
        if len(self.rows) >= BATCH:
            self.flush()

    def flush(self):
        if self.rows:
            self.out.write("INSERT INTO %s (%s) VALUES\n%s;\n" % (self.table, ",".join(self.columns),
                                                                 ",\n".join(self.rows)))
            self.rows = []


def two_significant(x):
    return float("%.2g" % x)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", type=int, default=15)
    args = parser.parse_args()
    rnd = random.Random(args.seed)
    out = sys.stdout

    out.write("SET NAMES utf8mb4;\nSET autocommit = 0, unique_checks = 0;\n")
    out.write("DELETE FROM osoba_przedmiot; DELETE FROM przedmiot; DELETE FROM osoba; DELETE FROM zaklad;"
              " DELETE FROM wydzial;\n")
    w = Writer(out, "wydzial", ["idWydzial", "opis", "skrot", "active", "opis_krotka"])
    for f in range(1, FACULTIES + 1):
        w.add([f, "Wydział Syntetyczny nr %d" % f, "WS%d" % f, 1, "Syntetyczny %d" % f])
    w.flush()
    w = Writer(out, "zaklad", ["idZaklad", "opis", "wydzial", "idWydzial"])
    for f in range(1, FACULTIES + 1):
        for d in range(DEPARTMENTS_PER_FACULTY):
            w.add([(f - 1) * DEPARTMENTS_PER_FACULTY + d + 1, "Katedra %d wydziału %d" % (d + 1, f),
                   "Wydział Syntetyczny nr %d" % f, f])
    w.flush()

    staff_w = Writer(out, "osoba", ["idOsoba", "imie", "nazwisko", "pensum", "uwagi", "idZaklad", "idWydzial",
                                    "stanowisko", "tytul", "idUser", "nieobecnosci_zima", "nieobecnosci_lato",
                                    "nieregularne_zima", "nieregularne_lato", "rok"])
    course_cols = ["idPrzedmiot", "kod", "rodzaj", "nazwa", "idWydzial", "semestr", "liczbaStudentow",
                   "wydzial_dla", "stopien", "idZaklad", "idUser", "rok", "letnizimowy", "c_s", "l_s", "p_s",
                   "lk_s"]
    for f in FORMS:
        course_cols += [f + "_liczbaGodzin", f + "_grupy", f + "_g", "wsp_" + f, f + "_sobota", f + "_niedziela",
                        f + "_dojazd", f + "_po21", f + "_ang1"]
    course_w = Writer(out, "przedmiot", course_cols)
    assign_w = Writer(out, "osoba_przedmiot", ["idPrzedmiot", "idOsoba", "w_g", "c_g", "l_g", "p_g", "l_lk",
                                               "wydzial"])

    person_id = 0
    course_id = 0
    for year in YEARS:
        course_id, person_id = generate_year(rnd, year, course_id, person_id, staff_w, course_w, assign_w)
    course_w.flush()
    assign_w.flush()
    out.write("COMMIT;\nSET unique_checks = 1;\nANALYZE TABLE przedmiot, osoba, osoba_przedmiot, zaklad, wydzial;\n")


def generate_year(rnd, year, course_id, person_id, staff_w, course_w, assign_w):
    """Staff, courses and assignments of one year; the last ids used."""
    staff_of = {}
    for f in range(1, FACULTIES + 1):
        n = 1500 if f == MEASURED else rnd.randint(1300, 1650)
        ids = []
        for i in range(n):
            person_id += 1
            # every pair appears in every faculty; the rest drawn at random
            t, s = PAIRS[i] if i < len(PAIRS) else rnd.choice(PAIRS)
            absent = lambda: None if rnd.random() < 0.1 else (0 if rnd.random() < 0.8 else rnd.choice([15, 30, 60]))
            staff_w.add([person_id, rnd.choice(FIRST), rnd.choice(LAST) + ("-%d" % i if rnd.random() < 0.3 else ""),
                         PENSUM[s] if rnd.random() < 0.95 else PENSUM[s] / 2, None if rnd.random() < 0.9 else "uwaga",
                         (f - 1) * DEPARTMENTS_PER_FACULTY + 1 + rnd.randrange(DEPARTMENTS_PER_FACULTY), f, s, t, 1,
                         absent(), absent(), rnd.choice([0, 0, 0, 10]), rnd.choice([0, 0, 0, 5]), str(year)])
            ids.append(person_id)
        staff_of[f] = ids
    staff_w.flush()
    for f in range(1, FACULTIES + 1):
        for semester in (0, 1):
            n = 3000 if f == MEASURED else rnd.randint(2700, 3300)
            assignments_left = 15000 if f == MEASURED else n * 5
            first_course = course_id + 1
            for i in range(n):
                course_id += 1
                kind = rnd.choice(KINDS)
                students = rnd.randint(5, 400) if rnd.random() < 0.3 else rnd.randint(5, 120)
                dla = 0 if rnd.random() < 0.5 else (f if rnd.random() < 0.7 else rnd.randint(1, FACULTIES))
                row = [course_id, "F%d-%d-%d-%04d" % (f, year, semester, i), kind,
                       "%s %s" % (rnd.choice(SUBJECTS), ["I", "II", "III", "(zaoczne)", "- seminarium"][i % 5])
                       + " %d" % i, f, rnd.randint(1, 10), students, dla, rnd.choice([1, 1, 2]),
                       (f - 1) * DEPARTMENTS_PER_FACULTY + 1 + rnd.randrange(DEPARTMENTS_PER_FACULTY), 1, year,
                       semester, rnd.choice([0, 15, 30]), rnd.choice([0, 12, 15]), rnd.choice([0, 15]),
                       rnd.choice([0, 15])]
                for form in FORMS:
                    if form == "w" or rnd.random() < 0.45:
                        hours = rnd.choice([15, 30, 30, 45, 60])
                        groups = 1 if form == "w" else rnd.randint(1, 10)
                    else:
                        hours, groups = 0, 0
                    marks = {k: 1 if rnd.random() < (0.25 if kind in ("nsw", "nsz") else 0.03) else 0 for k in COEFF}
                    ang = rnd.choice([1.5, 2]) if kind == "a" or rnd.random() < 0.02 else 0
                    wsp = 1.0
                    for k, v in COEFF.items():
                        if marks[k]:
                            wsp *= v
                    if ang > 0:
                        wsp *= ang
                    lk_null = form == "lk" and hours == 0 and rnd.random() < 0.3
                    row += [None if lk_null else hours, groups, hours * groups, two_significant(wsp),
                            marks["sobota"], marks["niedziela"], marks["dojazd"], marks["po21"], ang]
                course_w.add(row)
            # assignments: about five persons a course, the course's hours
            # shared out among them; a few lecturers from other faculties
            own = staff_of[f]
            per_course = [assignments_left // n] * n
            for k in range(assignments_left - sum(per_course)):
                per_course[k] += 1
            for offset, count in enumerate(per_course):
                cid = first_course + offset
                chosen = set()
                while len(chosen) < count:
                    if rnd.random() < 0.03:
                        chosen.add(rnd.choice(staff_of[rnd.randint(1, FACULTIES)]))
                    else:
                        chosen.add(rnd.choice(own))
                for person in sorted(chosen):
                    hours = [rnd.choice([None, 0, 15, 30, 30, 60]) for _ in range(5)]
                    assign_w.add([cid, person] + hours + [str(f)])
    return course_id, person_id


if __name__ == "__main__":
    main()
