-- One row per assignment of a person to a course of the faculty in the
-- semester: the hours per form, the share of the course's lecture bonus in
-- proportion to the person's lecture hours, the hours after coefficients
-- (LGDO) and their increase over the plain hours (przyrost), and the
-- person's absences of the semester. A form left empty counts 0 hours, so
-- an assignment with one empty form keeps the hours of the others.
-- :idOsoba narrows the run to one person; NULL lists everyone.
-- The course's year is the person's (the program assigns a year's staff to
-- that year's courses only); naming it lets the faculty/year index read the
-- year's courses alone instead of every year's.
SELECT pensum, idosoba, nazwisko, imie, kod, semestr, stopien, rodzaj, liczbaStudentow, przedmiot,
       godzw, godzc, godzl, godzp, godzlk,
       LGDO - (godzw + godzc + godzl + godzp + godzlk) AS przyrost,
       LGDO,
       nieobecnosci
FROM (
    SELECT o.pensum, o.idOsoba AS idosoba, o.nazwisko, o.imie,
           p.kod, p.semestr, p.stopien, p.rodzaj, p.liczbaStudentow, p.nazwa AS przedmiot,
           IFNULL(op.w_g, 0) AS godzw, IFNULL(op.c_g, 0) AS godzc, IFNULL(op.l_g, 0) AS godzl,
           IFNULL(op.p_g, 0) AS godzp, IFNULL(op.l_lk, 0) AS godzlk,
           ROUND(IFNULL(op.w_g, 0) * p.wsp_w, 2)
             + ROUND(
-- @include LectureBonusShare
                     , 2)
             + ROUND(IFNULL(op.l_lk, 0) * p.wsp_lk, 2)
             + ROUND(IFNULL(op.c_g, 0) * p.wsp_c, 2)
             + ROUND(IFNULL(op.l_g, 0) * p.wsp_l, 2)
             + ROUND(IFNULL(op.p_g, 0) * p.wsp_p, 2) AS LGDO,
           IFNULL(IF(:parSemestr = 1, o.nieobecnosci_lato, o.nieobecnosci_zima), 0) AS nieobecnosci
    FROM osoba o
    INNER JOIN osoba_przedmiot op ON op.idOsoba = o.idOsoba
    INNER JOIN przedmiot p ON p.idPrzedmiot = op.idPrzedmiot
    WHERE o.rok = CONCAT('', :parRok)
      AND (:idOsoba IS NULL OR o.idOsoba = :idOsoba)
      AND p.idWydzial = :parWydzial
      AND p.rok = :parRok
      AND p.letnizimowy = :parSemestr
) wiersze
ORDER BY nazwisko, idosoba, imie, przedmiot
