-- Two long years on top of db/demo.sql, for looking at page breaks on paper:
-- 2040/2041 with 67 persons and 2041/2042 with 61, nearly all of them
-- adiunkt / dr (one category of part B, one section of the pay order), each
-- teaching a winter and a summer course and over the duty.
--
--   mariadb zep3 < db/demo-long-years.sql      (after db/demo.sql)
DELETE op FROM osoba_przedmiot op JOIN osoba o ON o.idOsoba = op.idOsoba WHERE o.rok IN ('2040', '2041');
DELETE FROM osoba WHERE rok IN ('2040', '2041');
DELETE FROM przedmiot WHERE rok IN (2040, 2041);

CREATE TEMPORARY TABLE long_courses AS SELECT * FROM przedmiot WHERE idPrzedmiot IN (1, 36);
CREATE TEMPORARY TABLE long_years (rok INT, persons INT, firstId INT);
INSERT INTO long_years VALUES (2040, 67, 40000), (2041, 61, 41000);

-- a winter and a summer course of 2026 copied into each year
CREATE TEMPORARY TABLE long_copies AS
SELECT c.*, y.rok AS newRok FROM long_courses c CROSS JOIN long_years y;
UPDATE long_copies SET idPrzedmiot = newRok * 100 + idPrzedmiot % 100, rok = newRok;
ALTER TABLE long_copies DROP COLUMN newRok;
INSERT INTO przedmiot SELECT * FROM long_copies;

-- persons: the last four of each year asystent / mgr inż., the others adiunkt / dr
INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok,
                   nieobecnosci_zima, nieobecnosci_lato, nieregularne_zima, nieregularne_lato)
SELECT y.firstId + s.n, 'Jan', CONCAT('Nowak-', LPAD(s.n, 2, '0')), 10, 1, 1,
       IF(s.n > y.persons - 4, 7, 3), IF(s.n > y.persons - 4, 5, 3), 1, CAST(y.rok AS CHAR), 0, 0, 0, 0
FROM long_years y
JOIN (WITH RECURSIVE seq (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 100) SELECT n FROM seq) s
  ON s.n <= y.persons;

INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, c_g, l_g, p_g, l_lk, wydzial)
SELECT p.idPrzedmiot, o.idOsoba, 15, 0, 0, 0, 0, '1'
FROM osoba o JOIN przedmiot p ON p.rok = CAST(o.rok AS SIGNED)
WHERE o.rok IN ('2040', '2041');
