-- One section of the list of persons paid under civil-law contracts: the
-- persons in a contract position whose title lies in :parTytulOd ..
-- :parTytulDo and who teach the faculty's courses of the semester, whatever
-- their own faculty. LGDO is the hours after coefficients (no lecture bonus)
-- plus the absences credited: the semester's in a winter run; in a summer
-- run the summer ones, and the winter ones too where :parObaSemestry is 1.
-- Unrecorded absences and empty forms count 0.
-- The course's year is the person's (the program assigns a year's staff to
-- that year's courses only); naming it lets the faculty/year index read the
-- year's courses alone instead of every year's.
SELECT o.idOsoba AS idosoba, o.nazwisko, o.imie, o.pensum, o.uwagi,
       o.tytul AS tytulk, t.opis AS tytul, s.opis AS stanowisko,
       MIN(x.opis) AS xopis,
       IF(:parSemestr = 1,
          IFNULL(o.nieobecnosci_lato, 0) + IF(:parObaSemestry = 1, IFNULL(o.nieobecnosci_zima, 0), 0),
          IFNULL(o.nieobecnosci_zima, 0))
         + SUM(
-- @include AssignmentWeightedHours
           ) AS LGDO
FROM osoba_przedmiot op
INNER JOIN osoba o ON o.idOsoba = op.idOsoba
INNER JOIN przedmiot p ON p.idPrzedmiot = op.idPrzedmiot
INNER JOIN tytul t ON t.idTytul = o.tytul
INNER JOIN stanowisko s ON s.idStanowisko = o.stanowisko
-- the faculty taught for is looked up from each course (+ 0 keeps the server
-- from going the other way: every faculty, then all courses taught for it)
INNER JOIN wydzial x ON x.idWydzial = p.wydzial_dla + 0
WHERE o.rok = CONCAT('', :parRok)
  AND p.idWydzial = :parWydzial
  AND p.rok = :parRok
  AND p.letnizimowy = :parSemestr
  AND o.stanowisko IN (9, 10, 13, 14, 15)
  AND o.tytul BETWEEN :parTytulOd AND :parTytulDo
GROUP BY o.idOsoba, o.nazwisko, o.imie, o.pensum, o.uwagi, o.tytul, t.opis, s.opis,
         o.nieobecnosci_lato, o.nieobecnosci_zima
ORDER BY o.nazwisko, o.imie, o.idOsoba
