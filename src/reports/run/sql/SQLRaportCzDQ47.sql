-- Irregular teaching duties of the faculty's staff in the semester; empty
-- when the faculty has no staff in the year.
SELECT SUM(IF(:parSemestr = 1, o.nieregularne_lato, o.nieregularne_zima)) AS nieregularne
FROM osoba o
WHERE o.rok = CONCAT('', :parRok) AND o.idWydzial = :parWydzial
