-- ZEP3 dictionaries: what a new installation needs before its first user
-- logs in, filled here for a sample faculty of electrical engineering and
-- computer science. Load after schema.sql into the same database:
--     mariadb zep3 < /usr/share/zep3/dictionaries.sql
-- For a real faculty, copy this file first and change the faculties,
-- departments, rates and coefficients to the faculty's own; the titles,
-- positions, kinds of studies and the two report tables below fit as they are
-- unless the faculty's statements group staff otherwise.
--
-- Every academic year needs its rows in stawki and stawkiRodzaje (below,
-- 2025/2026 and 2026/2027): without them the summary for the teaching
-- faculty prints no hourly rate, and the commissioned classes settlement
-- counts 357 zł an hour with each kind's default percentage (procentKH).
--
-- db/demo.sql builds on this file with sample courses, staff and logins.

SET NAMES utf8mb4;

-- Faculties and departments
INSERT INTO wydzial (idWydzial, opis, skrot, active, opis_krotka) VALUES
  (1, 'Wydział Elektrotechniki i Informatyki', 'WEiI', 1, 'Elektrotechniki i Informatyki'),
  (2, 'Wydział Mechaniczny', 'WM', 1, 'Mechaniczny'),
  (3, 'Wydział Zarządzania', 'WZ', 1, 'Zarządzania');

INSERT INTO zaklad (idZaklad, opis, wydzial, idWydzial) VALUES
  (1, 'Katedra Podstaw Elektrotechniki i Metrologii', 'Wydział Elektrotechniki i Informatyki', 1),
  (2, 'Katedra Energoelektroniki i Maszyn Elektrycznych', 'Wydział Elektrotechniki i Informatyki', 1),
  (3, 'Katedra Informatyki Stosowanej', 'Wydział Elektrotechniki i Informatyki', 1),
  (4, 'Katedra Systemów Komputerowych i Sieci', 'Wydział Elektrotechniki i Informatyki', 1),
  (5, 'Katedra Automatyki i Robotyki', 'Wydział Elektrotechniki i Informatyki', 1),
  (6, 'Zakład Matematyki i Fizyki', 'Wydział Elektrotechniki i Informatyki', 1),
  (7, 'Katedra Mechaniki i Wytrzymałości Materiałów', 'Wydział Mechaniczny', 2),
  (8, 'Katedra Technologii Maszyn i Automatyzacji Produkcji', 'Wydział Mechaniczny', 2),
  (9, 'Katedra Pojazdów Samochodowych', 'Wydział Mechaniczny', 2),
  (10, 'Katedra Zarządzania i Marketingu', 'Wydział Zarządzania', 3),
  (11, 'Katedra Ekonomii i Finansów', 'Wydział Zarządzania', 3);

-- Titles: 1 professor, 2 habilitated doctor, 3 doctor, 4-6 higher
-- education, 7 none (the contract statements group persons this way).
INSERT INTO tytul (idTytul, opis) VALUES
  (1, 'prof. dr hab.'),
  (2, 'dr hab.'),
  (3, 'dr'),
  (4, 'mgr'),
  (5, 'mgr inż.'),
  (6, 'inż.'),
  (7, 'bez tytułu');

-- Positions with their yearly teaching duty. 9, 10, 13, 14 and 15 are
-- civil-law contract positions (no duty).
INSERT INTO stanowisko (idStanowisko, opis, pensum, kolejnosc) VALUES
  (1, 'profesor zwyczajny', 210, 10),
  (2, 'profesor nadzwyczajny', 210, 20),
  (3, 'adiunkt', 240, 40),
  (4, 'docent', 240, 30),
  (5, 'starszy wykładowca', 360, 50),
  (6, 'wykładowca', 360, 60),
  (7, 'asystent', 240, 70),
  (8, 'doktorant – praktyka dydaktyczna', 90, 110),
  (9, 'instruktor – umowa cywilnoprawna', 0, 140),
  (10, 'umowa cywilnoprawna', 0, 130),
  (11, 'pracownik inżynieryjno-techniczny', 0, 100),
  (12, 'asystent stażysta – praktyka dydaktyczna', 60, 120),
  (13, 'doktorant – umowa cywilnoprawna', 0, 150),
  (14, 'pracownik inżynieryjno-techniczny – umowa cywilnoprawna', 0, 160),
  (15, 'kustosz – umowa cywilnoprawna', 0, 170),
  (16, 'lektor', 540, 80),
  (17, 'instruktor', 540, 90);

-- Kinds of studies; procentKH is the default multiplier of the base rate.
INSERT INTO rodzaj_studiow (kod, opis, opisRMW, procentKH) VALUES
  ('s', 'stacjonarne', 'Studia stacjonarne', 1.00),
  ('a', 'stacjonarne w języku angielskim', 'Studia stacjonarne anglojęzyczne', 1.50),
  ('d', 'doktoranckie', 'Studia doktoranckie', 1.00),
  ('us', 'zajęcia płatne przez studenta (mat. i fiz.)', 'Zajęcia poprawkowe płatne przez studenta', 0.80),
  ('ur', 'zajęcia uzupełniające płatne przez Rektora', 'Zajęcia wyrównawcze', 0.80),
  ('nsw', 'niestacjonarne wieczorowe', 'Studia niestacjonarne wieczorowe', 1.20),
  ('nsz', 'niestacjonarne zaoczne', 'Studia niestacjonarne zaoczne', 1.20);

-- Pay coefficient sets: the older one has ended, the second is in force.
INSERT INTO zestaw_wspolczynnikow (idzestaw_wspolczynnikow, obowiazuje_do, ang1, ang2, sobota, niedziela, dojazd, po21) VALUES
  (1, '2025-09-30 23:59:59', 1.5, 1.5, 1.3, 1.3, 1.2, 1.2),
  (2, NULL, 1.5, 1.5, 1.5, 1.5, 1.2, 1.3);

-- Base hourly rates and per-kind multipliers for the settlements.
INSERT INTO stawki (rok, khBaza) VALUES
  (2025, 357),
  (2026, 380);

INSERT INTO stawkiRodzaje (rok, rodzaj, procent) VALUES
  (2025, 's', 1.00),
  (2025, 'a', 1.40),
  (2025, 'nsz', 1.20),
  (2026, 's', 1.00),
  (2026, 'a', 1.50),
  (2026, 'nsw', 1.25),
  (2026, 'nsz', 1.25);

-- Staff categories of the "Część B" and "Część D" statements: level1 numbers the
-- category, level2 the block (2 academic teachers, 3 other university
-- staff, 4 civil-law contracts).
INSERT INTO reportDlogicB (idTytul, idStanowisko, level1, level2) VALUES
  (1, 1, 1, 2),
  (1, 2, 2, 2),
  (2, 2, 3, 2),
  (2, 4, 4, 2),
  (3, 4, 5, 2),
  (2, 3, 6, 2),
  (3, 3, 7, 2),
  (3, 5, 8, 2),
  (4, 5, 9, 2),
  (5, 5, 10, 2),
  (3, 6, 11, 2),
  (4, 6, 12, 2),
  (5, 6, 13, 2),
  (3, 7, 14, 2),
  (4, 7, 15, 2),
  (5, 7, 16, 2),
  (4, 16, 17, 2),
  (4, 17, 18, 2),
  (5, 17, 19, 2),
  (4, 8, 21, 3),
  (5, 8, 22, 3),
  (4, 12, 23, 3),
  (5, 12, 24, 3),
  (5, 11, 25, 3),
  (6, 11, 26, 3),
  (7, 11, 27, 3),
  (1, 10, 31, 4),
  (2, 10, 32, 4),
  (3, 10, 33, 4),
  (4, 10, 34, 4),
  (5, 10, 35, 4),
  (6, 10, 36, 4),
  (4, 9, 37, 4),
  (5, 9, 38, 4),
  (6, 9, 39, 4),
  (4, 13, 40, 4),
  (5, 13, 41, 4),
  (5, 14, 42, 4),
  (6, 14, 43, 4),
  (7, 14, 44, 4),
  (4, 15, 45, 4),
  (5, 15, 46, 4);

-- Lines of the commissioned classes settlement (kind of studies, level).
INSERT INTO reportZestZbiorLogic (rodzaj, stopien) VALUES
  ('a', '1'),
  ('a', '2'),
  ('nsw', '1'),
  ('nsw', '2'),
  ('nsz', '1'),
  ('nsz', '2'),
  ('s', '1'),
  ('s', '2'),
  ('ur', '1'),
  ('us', '1'),
  ('us', '2');
