-- The faculty's part B statement: one row per person of a staff category,
-- with the hours taught in the run's semester, the increase, absences,
-- irregular duties, and the computed hours against the yearly duty. The
-- person rows are shared with part D's staff page (PartBPersonRows).
WITH
-- @include PartBPersonRows
SELECT DISTINCT
       idosoba, wImie, wNazwisko, rok, wPensum, wUwagi, wStanowisko, wTytul,
       wOPWLK, wOPC, wOPLP, wPrzyrost, wNieobecnosci, wNieregularne,
       wLGDOzima, wLGDOlato, wLGDOrok, wPonadwymiar, wNiedoca, czy_pokazac,
       wKolejnosc, wIdTytul
FROM osobyCzB
-- persons of the same name in a fixed order, run after run
ORDER BY wKolejnosc, wIdTytul, wNazwisko, wImie, idosoba
