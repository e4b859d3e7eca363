#pragma once

// A small faculty for the reports on people (personal report, contract list,
// pay order, teaching duties), 2026/2027, faculty 1. Each person stands for
// one case; the hand-computed figures are in the tests.
//
// Courses (wsp 1 unless given):
//   1 Algebra      fac 1 winter, 42 students, W 30 h, C 30 h × 1.5  (lecture bonus 1)
//   2 Bazy danych  fac 1 winter, 41 students, W 30 h               (no bonus)
//   3 Chemia       fac 1 summer, 60 students, W 30 h               (bonus 2)
//   4 Dynamika     fac 2 winter, W 30 h                            (another faculty's course)
//   5 Elektronika  fac 1 winter, taught for fac 2, LB 14 h × 1.05
//   6 Grafika      fac 1 winter, W 20 h × 1.1125
//   7 Hydraulika   fac 1 winter, W 30 h
inline const char* peopleReportsFixture = R"(
INSERT INTO wydzial (idWydzial, opis, skrot) VALUES (1, 'Wydział Elektryczny', 'WE'), (2, 'Wydział Mechaniczny', 'WM');
INSERT INTO zaklad (idZaklad, opis, idWydzial) VALUES (1, 'Katedra Elektrotechniki', 1), (7, 'Katedra Mechaniki', 2);
INSERT INTO tytul (idTytul, opis) VALUES (1, 'prof. dr hab.'), (2, 'dr hab.'), (3, 'dr'), (4, 'mgr'), (5, 'mgr inż.'),
  (6, 'inż.'), (7, 'bez tytułu');
INSERT INTO stanowisko (idStanowisko, opis, pensum, kolejnosc) VALUES
  (1, 'profesor zwyczajny', 210, 10), (2, 'profesor nadzwyczajny', 210, 20), (3, 'adiunkt', 240, 40),
  (4, 'docent', 240, 30), (7, 'asystent', 240, 70), (9, 'instruktor – umowa cywilnoprawna', 0, 140),
  (10, 'umowa cywilnoprawna', 0, 130), (13, 'doktorant – umowa cywilnoprawna', 0, 150),
  (14, 'pracownik – umowa cywilnoprawna', 0, 160), (15, 'kustosz – umowa cywilnoprawna', 0, 170);
INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, wydzial_dla, stopien,
  idZaklad, idUser, rok, letnizimowy, w_liczbaGodzin, w_grupy, w_g, wsp_w, c_liczbaGodzin, c_grupy, c_g, wsp_c,
  l_liczbaGodzin, l_grupy, l_g, wsp_l) VALUES
  (1, 'K1', 's', 'Algebra', 1, 1, 42, 1, 1, 1, 1, 2026, 0, 30, 1, 30, 1, 15, 2, 30, 1.5, 0, 0, 0, 1),
  (2, 'K2', 's', 'Bazy danych', 1, 3, 41, 1, 2, 1, 1, 2026, 0, 30, 1, 30, 1, 0, 0, 0, 1, 0, 0, 0, 1),
  (3, 'K3', 's', 'Chemia', 1, 2, 60, 1, 1, 1, 1, 2026, 1, 30, 1, 30, 1, 0, 0, 0, 1, 0, 0, 0, 1),
  (4, 'K4', 's', 'Dynamika', 2, 1, 30, 2, 1, 7, 1, 2026, 0, 30, 1, 30, 1, 0, 0, 0, 1, 0, 0, 0, 1),
  (5, 'K5', 's', 'Elektronika', 1, 1, 30, 2, 1, 1, 1, 2026, 0, 0, 0, 0, 1, 0, 0, 0, 1, 14, 1, 14, 1.05),
  (6, 'K6', 's', 'Grafika', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 10, 2, 20, 1.1125, 0, 0, 0, 1, 0, 0, 0, 1),
  (7, 'K7', 's', 'Hydraulika', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 30, 1, 30, 1, 0, 0, 0, 1, 0, 0, 0, 1);
INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok,
  nieobecnosci_zima, nieobecnosci_lato, nieregularne_zima, nieregularne_lato) VALUES
  (1, 'Jan', 'Kowalski', 90, 1, 1, 3, 3, 1, '2026', 5, 7, 0, 0),
  (2, 'Ewa', 'Nowak', 240, 1, 2, 3, 3, 1, '2026', 0, 0, 0, 0),
  (3, 'Adam', 'Zieliński', 240, 1, 1, 3, 3, 1, '2026', 1, 8, 0, 0),
  (4, 'Piotr', 'Mazur', 240, 1, 1, 3, 3, 1, '2026', 0, 0, 0, 0),
  (5, 'Sławomir', 'Kuźniar', 0, 1, 1, 10, 1, 1, '2026', 2, 3, 0, 0),
  (6, 'Ewa', 'Kowalczyk', 0, 1, 2, 10, 3, 1, '2026', NULL, 6, NULL, NULL),
  (7, 'Łukasz', 'Wróbel', 0, 1, 1, 13, 3, 1, '2026', 4, 6, 0, 0),
  (8, 'Jacek', 'Majewski', 0, 1, 1, 14, 6, 1, '2026', 0, 0, 0, 0),
  (9, 'Wiktor', 'Dudek', 0, 1, 1, 15, 7, 1, '2026', 0, 0, 0, 0),
  (10, 'Zbigniew', 'Świątek', 10, 1, 1, 2, 1, 1, '2026', NULL, NULL, NULL, NULL),
  (11, 'Józef', 'Nowicki', 30, 1, 1, 4, 3, 1, '2026', 0, 0, 0, 0),
  (12, 'Tomasz', 'Gąsior', 29.99, 1, 1, 4, 2, 1, '2026', 0, 0, 0, 0),
  (13, 'Magdalena', 'Lis', 0, 1, 1, 3, 1, 1, '2026', 0, 0, 0, 0),
  (14, 'Rafał', 'Bąk', 40, 1, 1, 7, 5, 1, '2026', 15, 0, 0, 0),
  (15, 'Renata', 'Pietrzyk', 240, 1, 1, 3, 3, 1, '2026', 0, 0, 0, 0),
  (16, 'Jan', 'Kowalski', 90, 1, 1, 3, 3, 1, '2025', 0, 0, 0, 0);
INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, c_g, p_g, l_g, l_lk, wydzial) VALUES
  (1, 1, 20, 30, 0, 0, 0, '1'), (2, 1, 30, NULL, NULL, NULL, NULL, '1'), (1, 2, 10, NULL, NULL, NULL, NULL, '1'),
  (3, 3, 30, 0, 0, 0, 0, '1'), (4, 4, 30, 0, 0, 0, 0, '2'), (3, 5, 10, 0, 0, 0, 0, '1'),
  (5, 6, 0, 0, 0, 10, 0, '1'), (3, 7, 5, 0, 0, 0, 0, '1'), (5, 8, 0, 0, 0, 4, 0, '1'),
  (6, 10, 20, 0, 0, 0, 0, '1'), (7, 11, 30, 0, 0, 0, 0, '1'), (7, 12, 30, 0, 0, 0, 0, '1'),
  (7, 13, 30, 0, 0, 0, 0, '1'), (7, 14, 30, 0, 0, 0, 0, '1'), (2, 16, 30, 0, 0, 0, 0, '1');
)";
