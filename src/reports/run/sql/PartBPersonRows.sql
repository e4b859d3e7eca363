-- Included into a WITH clause: the person rows of the faculty's part B
-- statement (osobyCzB), the staff of the faculty in the year whose title and
-- position belong to a staff category, with their figures for the run's
-- semester. A winter run measures the winter semester against the whole
-- yearly duty; a summer run the whole year. Persons with nothing taught, no
-- absences and no irregular duties in the semesters considered are left out
-- (the increase is not part of that test). Binds :parRok, :parWydzial and
-- :parSemestr; defines semestry, godzinyOsob and osobyCzB.
-- @include StaffYearHours
, osobyCzB AS (
    SELECT
           g.idOsoba AS idosoba, g.imie AS wImie, g.nazwisko AS wNazwisko, g.rok, g.pensum AS wPensum,
           g.uwagi AS wUwagi, s.opis AS wStanowisko, t.opis AS wTytul,
           IF(:parSemestr = 1, g.lOpwlk, g.zOpwlk) AS wOPWLK,
           IF(:parSemestr = 1, g.lOpc, g.zOpc) AS wOPC,
           IF(:parSemestr = 1, g.lOplp, g.zOplp) AS wOPLP,
           IF(:parSemestr = 1, g.lPrzyrost, g.zPrzyrost) AS wPrzyrost,
           IF(:parSemestr = 1, g.nl, g.nz) AS wNieobecnosci,
           IF(:parSemestr = 1, g.rl, g.rz) AS wNieregularne,
           g.TZ AS wLGDOzima,
           IF(:parSemestr = 1, g.TL, 0) AS wLGDOlato,
           IF(:parSemestr = 1, g.TR, 0) AS wLGDOrok,
           IF(:parSemestr = 1, ROUND(GREATEST(g.TZ + g.TL - g.pensum, 0), 2),
              ROUND(GREATEST(g.TZ - g.pensum, 0), 2)) AS wPonadwymiar,
           IF(:parSemestr = 1, ROUND(GREATEST(g.pensum - (g.TZ + g.TL), 0), 2),
              ROUND(GREATEST(g.pensum - g.TZ, 0), 2)) AS wNiedoca,
           1 AS czy_pokazac,
           s.kolejnosc AS wKolejnosc, g.tytul AS wIdTytul,
           g.stanowisko AS wStan, c.level1 AS wLevel1, c.level2 AS wLevel2
    FROM godzinyOsob g
    INNER JOIN tytul t ON t.idTytul = g.tytul
    INNER JOIN stanowisko s ON s.idStanowisko = g.stanowisko
    INNER JOIN reportDlogicB c ON c.idTytul = g.tytul AND c.idStanowisko = g.stanowisko
    WHERE (g.zOpwlk + g.zOpc + g.zOplp + g.rz + g.nz
           + IF(:parSemestr = 1, g.lOpwlk + g.lOpc + g.lOplp + g.rl + g.nl, 0)) <> 0
)
