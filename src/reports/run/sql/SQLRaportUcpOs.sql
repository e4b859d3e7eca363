-- One section of the pay order for over-duty hours: the faculty's persons of
-- the year with position :parStanowisko and title :parTytul (0: any title)
-- whose hours exceed their yearly duty. A winter run measures the winter
-- semester alone against the duty, a summer run the whole year. The hours
-- of a semester are the assignments' hours after coefficients plus each
-- lecturer's share of the course's lecture bonus, then the absences and
-- irregular hours credited; anything unrecorded counts 0. The excess is
-- rounded to hundredths, so a person exactly at the duty is never listed
-- on rounding noise.
SELECT *
FROM (
    SELECT o.idOsoba AS idosoba, o.nazwisko, o.imie, o.pensum, o.uwagi,
           o.tytul AS tytulk, t.opis AS tytul, s.opis AS stanowisko,
           ROUND(IFNULL(g.zima, 0) + IFNULL(o.nieobecnosci_zima, 0) + IFNULL(o.nieregularne_zima, 0)
                 + IF(:parSemestr = 1,
                      IFNULL(g.lato, 0) + IFNULL(o.nieobecnosci_lato, 0) + IFNULL(o.nieregularne_lato, 0), 0)
                 - o.pensum, 2) AS LGDO
    FROM osoba o
    INNER JOIN tytul t ON t.idTytul = o.tytul
    INNER JOIN stanowisko s ON s.idStanowisko = o.stanowisko
    LEFT OUTER JOIN (
        SELECT idOsoba, SUM(IF(letnizimowy = 0, godziny, 0)) AS zima, SUM(IF(letnizimowy = 1, godziny, 0)) AS lato
        FROM (
            SELECT op.idOsoba, p.letnizimowy,
                   (
-- @include AssignmentWeightedHours
                   ) + ROUND(
-- @include LectureBonusShare
                   , 2) AS godziny
            FROM osoba_przedmiot op
            INNER JOIN przedmiot p ON p.idPrzedmiot = op.idPrzedmiot
            INNER JOIN osoba po ON po.idOsoba = op.idOsoba
            -- only the section's persons: the sums of the others are never joined
            WHERE po.rok = CONCAT('', :parRok) AND po.idWydzial = :parWydzial
              AND po.stanowisko = :parStanowisko AND (:parTytul = 0 OR po.tytul = :parTytul)
        ) przydzialy
        GROUP BY idOsoba
    ) g ON g.idOsoba = o.idOsoba
    WHERE o.rok = CONCAT('', :parRok)
      AND o.idWydzial = :parWydzial
      AND o.stanowisko = :parStanowisko
      AND (:parTytul = 0 OR o.tytul = :parTytul)
) osoby
WHERE LGDO > 0
ORDER BY nazwisko, imie, idosoba
