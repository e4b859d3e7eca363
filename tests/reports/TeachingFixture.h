#pragma once

#include <QString>

// A small faculty (1, "Wydział Fizyki", year 2026) built for the cases of the
// statements on the execution of teaching tasks (parts A, B and D):
//
// Winter courses, all coefficients 1 unless said: lecture bonus at 41, 42,
// 54, 210 (two groups) and 300 students, none without lecture hours
// (Geometria); half the lectures of a 90-student course taught by each of two
// persons (Mechanika); a tutorial coefficient of 1.125 whose rounding the
// database does on the floating-point value (Optyka: 31.125 gives 31.12);
// level 3 (Termodynamika); a faculty taught for that does not exist (Sieci);
// empty computer-class hours (Physics); one course of every other kind and
// one of a kind outside the seven codes (Kurs, 'x'). One summer course
// (Elektronika), one course of another faculty (Obce).
//
// Staff: Adamski's winter hours equal his duty (30 + 30 + 100 absences + 80
// irregular = 240); Bąk and Cichy share Mechanika; Dudek teaches only in the
// summer; Elf's title and position form no staff category; Fik (110 of 100)
// and Gil (90 of 100) share one category; Hoża has nothing; the adiunkt
// categories 6, 7, 8 follow one another.
inline QString teachingFacultyFixture()
{
    return QStringLiteral(R"(
INSERT INTO wydzial (idWydzial, opis, skrot) VALUES (1, 'Wydział Fizyki', 'WF'), (2, 'Wydział Mechaniczny', 'WM'),
  (3, 'Wydział Pusty', 'WP');
INSERT INTO tytul (idTytul, opis) VALUES (1, 'prof. dr hab.'), (3, 'dr'), (4, 'mgr'), (5, 'dr hab.');
INSERT INTO stanowisko (idStanowisko, opis, pensum, kolejnosc) VALUES (1, 'profesor zwyczajny', 210, 1),
  (3, 'adiunkt', 240, 3), (7, 'asystent', 240, 7);
INSERT INTO reportDlogicB (idTytul, idStanowisko, level1, level2) VALUES
  (1, 1, 1, 2), (3, 3, 6, 2), (5, 3, 7, 2), (4, 3, 8, 2), (4, 7, 14, 3);
INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, wydzial_dla, stopien,
  idZaklad, idUser, rok, letnizimowy, w_liczbaGodzin, w_grupy, w_g, c_liczbaGodzin, c_grupy, c_g, wsp_c,
  l_liczbaGodzin, l_grupy, l_g, wsp_l, p_liczbaGodzin, p_grupy, p_g, lk_liczbaGodzin, lk_grupy, lk_g) VALUES
  (1, 'A1', 's', 'Analiza', 1, 1, 41, 1, 1, 1, 1, 2026, 0, 30, 1, 30, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (2, 'A2', 's', 'Algebra', 1, 1, 42, 1, 1, 1, 1, 2026, 0, 30, 1, 30, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (3, 'A3', 's', 'Bazy danych', 1, 1, 54, 2, 1, 1, 1, 2026, 0, 30, 1, 30, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (4, 'A4', 's', 'Chemia', 1, 1, 210, 2, 1, 1, 1, 2026, 0, 30, 2, 60, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (5, 'A5', 's', 'Fizyka', 1, 3, 300, 1, 2, 1, 1, 2026, 0, 15, 1, 15, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (6, 'A6', 's', 'Geometria', 1, 3, 300, 1, 2, 1, 1, 2026, 0, 0, 0, 0, 30, 1, 30, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (7, 'A7', 's', 'Mechanika', 1, 3, 90, 1, 2, 1, 1, 2026, 0, 30, 1, 30, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (8, 'A8', 's', 'Optyka', 1, 3, 35, 1, 2, 1, 1, 2026, 0, 30, 1, 30, 1, 1, 1, 1.125, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (9, 'A9', 's', 'Termodynamika', 1, 5, 30, 1, 3, 1, 1, 2026, 0, 10, 1, 10, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (10, 'A10', 's', 'Sieci', 1, 1, 30, 99, 1, 1, 1, 2026, 0, 20, 1, 20, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (11, 'A11', 'a', 'Physics', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 20, 1, 20, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, NULL, 1, 0),
  (12, 'A12', 'nsw', 'Wieczorowa', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 0, 0, 0, 20, 1, 20, 1.5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (13, 'A13', 'nsz', 'Zaoczna', 1, 1, 30, 1, 2, 1, 1, 2026, 0, 0, 0, 0, 0, 0, 0, 1, 10, 2, 20, 1.2, 0, 0, 0, 0, 0, 0),
  (14, 'A14', 'x', 'Kurs', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 10, 1, 10, 0, 0, 0),
  (15, 'A15', 'd', 'Seminarium', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 10, 1, 10, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (16, 'A16', 'us', 'Wyrównawcze', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 0, 0, 0, 10, 1, 10, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (17, 'A17', 'ur', 'Uzupełniające', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 0, 0, 0, 5, 1, 5, 1, 0, 0, 0, 1, 0, 0, 0, 4, 2, 8),
  (20, 'L1', 's', 'Elektronika', 1, 2, 60, 1, 1, 1, 1, 2026, 1, 30, 1, 30, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0),
  (30, 'M1', 's', 'Obce', 2, 1, 300, 2, 1, 3, 1, 2026, 0, 30, 1, 30, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok,
  nieobecnosci_zima, nieobecnosci_lato, nieregularne_zima, nieregularne_lato, uwagi) VALUES
  (1, 'Jan', 'Adamski', 240, 1, 1, 3, 3, 1, '2026', 100, NULL, 80, 0, 'urlop'),
  (2, 'Anna', 'Bąk', 240, 1, 1, 3, 5, 1, '2026', NULL, NULL, 0, 0, NULL),
  (3, 'Piotr', 'Cichy', 240, 1, 1, 3, 4, 1, '2026', 0, 0, 0, 0, NULL),
  (4, 'Ewa', 'Dudek', 210, 1, 1, 1, 1, 1, '2026', 0, 0, 0, 0, NULL),
  (5, 'Tomasz', 'Elf', 210, 1, 1, 1, 4, 1, '2026', 0, 0, 0, 0, NULL),
  (6, 'Ola', 'Fik', 100, 1, 1, 7, 4, 1, '2026', 70, 0, 0, 0, NULL),
  (7, 'Adam', 'Gil', 100, 1, 1, 7, 4, 1, '2026', 0, 0, 66, 0, NULL),
  (8, 'Iza', 'Hoża', 240, 1, 1, 3, 3, 1, '2026', 0, 0, 0, 0, NULL),
  (9, 'Olaf', 'Obcy', 240, 3, 2, 3, 3, 1, '2026', 0, 0, 50, 0, NULL);
INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, c_g, p_g, l_g, l_lk, wydzial) VALUES
  (1, 1, 30, NULL, NULL, NULL, NULL, '1'), (6, 1, 0, 30, 0, 0, 0, '1'),
  (7, 2, 15, 0, 0, 0, 0, '1'),
  (7, 3, 15, 0, 0, 0, 0, '1'), (8, 3, 0, 1, 0, 0, 0, '1'),
  (20, 4, 30, 0, 0, 0, 0, '1'),
  (4, 5, 60, 0, 0, 0, 0, '1'),
  (12, 6, 0, 20, 0, 0, 0, '1'), (16, 6, 0, 10, 0, 0, 0, '1'),
  (13, 7, 0, 0, 0, 20, 0, '1'),
  (30, 9, 30, 0, 0, 0, 0, '2');
)");
}
