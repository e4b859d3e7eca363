-- One row per person of the faculty and course the person teaches in the
-- semester (a course of any faculty; one assignment, as a person has one
-- per course, so nothing needs grouping), persons in the order of their
-- positions' rank: the hours after coefficients, no lecture bonus, an empty
-- form counting 0. The person's absences of the semester (0 when not
-- recorded) come on every row of the person, to be printed once per person.
SELECT o.idOsoba AS idosoba, o.nazwisko, o.imie, t.opis AS topis, s.opis AS sopis, p.nazwa AS pNazwa,
       (
-- @include AssignmentWeightedHours
       ) AS wLGDO,
       IFNULL(IF(:parSemestr = 1, o.nieobecnosci_lato, o.nieobecnosci_zima), 0) AS nieobecnosci
FROM osoba o
INNER JOIN osoba_przedmiot op ON op.idOsoba = o.idOsoba
INNER JOIN przedmiot p ON p.idPrzedmiot = op.idPrzedmiot
INNER JOIN tytul t ON t.idTytul = o.tytul
INNER JOIN stanowisko s ON s.idStanowisko = o.stanowisko
WHERE o.rok = CONCAT('', :parRok)
  AND o.idWydzial = :parWydzial
  AND p.letnizimowy = :parSemestr
ORDER BY s.kolejnosc, o.nazwisko, o.imie, o.idOsoba, p.nazwa
