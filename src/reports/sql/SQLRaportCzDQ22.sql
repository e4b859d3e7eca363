-- Summary of the faculty's full professors (title 1, position 1) in the year:
-- their hours on the faculty's courses of the year, the computed hours of
-- each assignment (weighted hours, the lecture product and the person's share
-- of the lecture bonus rounded together), and the over- and under-load per
-- person summed. A person counts only with assignments in the semesters the
-- column considers. One row.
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
        SELECT a.idOsoba, p.letnizimowy, p.wsp_w, p.wsp_c, p.wsp_l, p.wsp_p, p.wsp_lk,
               IFNULL(a.w_g, 0) AS w, IFNULL(a.c_g, 0) AS c, IFNULL(a.l_g, 0) AS l,
               IFNULL(a.p_g, 0) AS p, IFNULL(a.l_lk, 0) AS lk,
               CASE WHEN a.w_g > 0 AND p.w_g > 0
                    THEN a.w_g * GREATEST(0, LEAST(15, FLOOR((p.liczbaStudentow - 30) / 12))) / p.w_g
                    ELSE 0 END AS udzial
        FROM osoba_przedmiot a
        INNER JOIN przedmiot p ON p.idPrzedmiot = a.idPrzedmiot
        INNER JOIN profesorowie o ON o.idOsoba = a.idOsoba
        WHERE p.idWydzial = :parWydzial AND p.rok = :parRok
    ) z
),
osoby AS (
    SELECT o.idOsoba, o.pensum, o.nz, o.nl,
           COUNT(z.idOsoba) AS ile,
           SUM(CASE WHEN z.letnizimowy = 0 THEN 1 ELSE 0 END) AS ileZima,
           SUM(CASE WHEN z.letnizimowy = 1 THEN 1 ELSE 0 END) AS ileLato,
           SUM(CASE WHEN z.letnizimowy = :parSemestr THEN 1 ELSE 0 END) AS ileSem,
           IFNULL(SUM(CASE WHEN z.letnizimowy = :parSemestr THEN z.w + z.lk END), 0) AS opwlk,
           IFNULL(SUM(CASE WHEN z.letnizimowy = :parSemestr THEN z.c END), 0) AS opc,
           IFNULL(SUM(CASE WHEN z.letnizimowy = :parSemestr THEN z.l + z.p END), 0) AS oplp,
           IFNULL(SUM(CASE WHEN z.letnizimowy = :parSemestr
                           THEN z.obl - (z.w + z.lk + z.c + z.l + z.p) END), 0) AS przyrost,
           IFNULL(SUM(CASE WHEN z.letnizimowy = 0 THEN z.obl END), 0) AS wZima,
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
SELECT SUM(CASE WHEN ileSem > 0 THEN 1 ELSE 0 END) AS sumOsob,
       SUM(CASE WHEN ileSem > 0 THEN pensum ELSE 0 END) AS sumPensum,
       SUM(opwlk) AS opwlk, SUM(opc) AS opc, SUM(oplp) AS oplp,
       ROUND(SUM(przyrost), 2) AS przyrost,
       SUM(IF(:parSemestr = 1, nl, nz)) AS nieobecnosci,
       ROUND(SUM(CASE WHEN ileZima > 0 THEN nz + wZima ELSE 0 END), 2) AS sumLGDOzima,
       IF(:parSemestr = 1, ROUND(SUM(CASE WHEN ileLato > 0 THEN nl + wLato ELSE 0 END), 2), 0) AS sumLGDOlato,
       IF(:parSemestr = 1, ROUND(SUM(CASE WHEN ile > 0 THEN nz + nl + wRok ELSE 0 END), 2), 0) AS sumLGDOrok,
       ROUND(SUM(CASE WHEN liczony THEN GREATEST(H - pensum, 0) ELSE 0 END), 2) AS ponadwymiar,
       ROUND(SUM(CASE WHEN liczony THEN GREATEST(pensum - H, 0) ELSE 0 END), 2) AS niedoca
FROM obciazenie
