-- Summary of the faculty's full professors (title 1, position 1) in the year:
-- their hours on the courses of the run's semester, the computed hours of
-- each assignment (weighted hours, the lecture product and the person's share
-- of the lecture bonus rounded together), and the over- and under-load per
-- person summed. Only the winter total is limited to the faculty's courses of
-- the year; every other column counts all of a professor's assignments. A
-- person counts only with assignments in the semesters the column considers.
-- One row; with no professor (or none teaching in the semester) the count
-- and every sum are 0, as for professors who add nothing.
WITH profesorowie AS (
    SELECT o.idOsoba, o.pensum,
           IFNULL(o.nieobecnosci_zima, 0) AS nz, IFNULL(o.nieobecnosci_lato, 0) AS nl
    FROM osoba o
    WHERE o.rok = CONCAT('', :parRok) AND o.idWydzial = :parWydzial AND o.tytul = 1 AND o.stanowisko = 1
),
zajecia AS (
    SELECT z.*,
           IFNULL(ROUND(z.w * z.wsp_w + z.udzial, 2), 0) + IFNULL(ROUND(z.lk * z.wsp_lk, 2), 0)
             + IFNULL(ROUND(z.c * z.wsp_c, 2), 0) + IFNULL(ROUND(z.l * z.wsp_l, 2), 0)
             + IFNULL(ROUND(z.p * z.wsp_p, 2), 0) AS obl
    FROM (
        SELECT op.idOsoba, p.letnizimowy, p.wsp_w, p.wsp_c, p.wsp_l, p.wsp_p, p.wsp_lk,
               p.idWydzial = :parWydzial AND p.rok = :parRok AS naWydziale,
               IFNULL(op.w_g, 0) AS w, IFNULL(op.c_g, 0) AS c, IFNULL(op.l_g, 0) AS l,
               IFNULL(op.p_g, 0) AS p, IFNULL(op.l_lk, 0) AS lk,
               (
-- @include LectureBonusShare
               ) AS udzial
        FROM osoba_przedmiot op
        INNER JOIN przedmiot p ON p.idPrzedmiot = op.idPrzedmiot
        INNER JOIN profesorowie o ON o.idOsoba = op.idOsoba
    ) z
),
osoby AS (
    SELECT o.idOsoba, o.pensum, o.nz, o.nl,
           COUNT(z.idOsoba) AS ile,
           SUM(CASE WHEN z.letnizimowy = 0 THEN 1 ELSE 0 END) AS ileZima,
           SUM(CASE WHEN z.letnizimowy = 0 AND z.naWydziale THEN 1 ELSE 0 END) AS ileZimaWydzial,
           SUM(CASE WHEN z.letnizimowy = 1 THEN 1 ELSE 0 END) AS ileLato,
           SUM(CASE WHEN z.letnizimowy = :parSemestr THEN 1 ELSE 0 END) AS ileSem,
           IFNULL(SUM(CASE WHEN z.letnizimowy = :parSemestr THEN z.w + z.lk END), 0) AS opwlk,
           IFNULL(SUM(CASE WHEN z.letnizimowy = :parSemestr THEN z.c END), 0) AS opc,
           IFNULL(SUM(CASE WHEN z.letnizimowy = :parSemestr THEN z.l + z.p END), 0) AS oplp,
           IFNULL(SUM(CASE WHEN z.letnizimowy = :parSemestr
                           THEN z.obl - (z.w + z.lk + z.c + z.l + z.p) END), 0) AS przyrost,
           IFNULL(SUM(CASE WHEN z.letnizimowy = 0 THEN z.obl END), 0) AS wZima,
           IFNULL(SUM(CASE WHEN z.letnizimowy = 0 AND z.naWydziale THEN z.obl END), 0) AS wZimaWydzial,
           IFNULL(SUM(CASE WHEN z.letnizimowy = 1 THEN z.obl END), 0) AS wLato,
           IFNULL(SUM(z.obl), 0) AS wRok
    FROM profesorowie o
    LEFT OUTER JOIN zajecia z ON z.idOsoba = o.idOsoba
    GROUP BY o.idOsoba, o.pensum, o.nz, o.nl
),
obciazenie AS (
    -- H: the computed hours the duty is measured against in this run
    SELECT osoby.*,
           IF(:parSemestr = 1, ile > 0, ileZima > 0) AS liczony,
           IF(:parSemestr = 1, wRok + nz + nl, wZima + nz) AS H
    FROM osoby
)
SELECT COUNT(CASE WHEN ileSem > 0 THEN 1 END) AS sumOsob,
       IFNULL(SUM(CASE WHEN ileSem > 0 THEN pensum ELSE 0 END), 0) AS sumPensum,
       IFNULL(SUM(opwlk), 0) AS opwlk, IFNULL(SUM(opc), 0) AS opc, IFNULL(SUM(oplp), 0) AS oplp,
       IFNULL(ROUND(SUM(przyrost), 2), 0) AS przyrost,
       IFNULL(SUM(IF(:parSemestr = 1, nl, nz)), 0) AS nieobecnosci,
       IFNULL(ROUND(SUM(CASE WHEN ileZimaWydzial > 0 THEN nz + wZimaWydzial ELSE 0 END), 2), 0) AS sumLGDOzima,
       IF(:parSemestr = 1, IFNULL(ROUND(SUM(CASE WHEN ileLato > 0 THEN nl + wLato ELSE 0 END), 2), 0), 0) AS sumLGDOlato,
       IF(:parSemestr = 1, IFNULL(ROUND(SUM(CASE WHEN ile > 0 THEN nz + nl + wRok ELSE 0 END), 2), 0), 0) AS sumLGDOrok,
       IFNULL(ROUND(SUM(CASE WHEN liczony THEN GREATEST(H - pensum, 0) ELSE 0 END), 2), 0) AS ponadwymiar,
       IFNULL(ROUND(SUM(CASE WHEN liczony THEN GREATEST(pensum - H, 0) ELSE 0 END), 2), 0) AS niedoca
FROM obciazenie
