-- Included into a WITH clause: every person of the faculty in the year with
-- the hours they taught in the winter (z) and summer (l) semesters by form,
-- the increase from coefficients and from their share of each course's
-- lecture bonus, absences (nz, nl), irregular duties (rz, rl), and the
-- computed hours of the winter semester (TZ), the summer semester (TL) and
-- the year (TR). Empty values count as 0. Binds :parRok and :parWydzial.
-- Defines semestry and godzinyOsob; the including text continues with
-- ", next AS (...)" or its SELECT.
semestry AS (
    -- per person of the faculty and year, one row for both semesters (one
    -- pass over the assignments): hours taught by form and the increase per
    -- semester, each assignment's empty hours counted as 0; a semester
    -- without assignments gives NULLs, counted as 0 below
    SELECT op.idOsoba,
           SUM(IF(op.letnizimowy = 0, op.w, NULL)) + SUM(IF(op.letnizimowy = 0, op.lk, NULL)) AS zOpwlk,
           SUM(IF(op.letnizimowy = 0, op.c, NULL)) AS zOpc,
           SUM(IF(op.letnizimowy = 0, op.l, NULL)) + SUM(IF(op.letnizimowy = 0, op.p, NULL)) AS zOplp,
           ROUND(IFNULL(SUM(IF(op.letnizimowy = 0, ROUND(op.w * op.wsp_w, 2) - op.w, NULL)), 0)
                 + SUM(IF(op.letnizimowy = 0, op.bonus, NULL))
                 + IFNULL(SUM(IF(op.letnizimowy = 0, ROUND(op.lk * op.wsp_lk, 2) - op.lk, NULL)), 0)
                 + IFNULL(SUM(IF(op.letnizimowy = 0, ROUND(op.c * op.wsp_c, 2) - op.c, NULL)), 0)
                 + IFNULL(SUM(IF(op.letnizimowy = 0, ROUND(op.l * op.wsp_l, 2) - op.l, NULL)), 0)
                 + IFNULL(SUM(IF(op.letnizimowy = 0, ROUND(op.p * op.wsp_p, 2) - op.p, NULL)), 0), 2) AS zPrzyrost,
           SUM(IF(op.letnizimowy = 1, op.w, NULL)) + SUM(IF(op.letnizimowy = 1, op.lk, NULL)) AS lOpwlk,
           SUM(IF(op.letnizimowy = 1, op.c, NULL)) AS lOpc,
           SUM(IF(op.letnizimowy = 1, op.l, NULL)) + SUM(IF(op.letnizimowy = 1, op.p, NULL)) AS lOplp,
           ROUND(IFNULL(SUM(IF(op.letnizimowy = 1, ROUND(op.w * op.wsp_w, 2) - op.w, NULL)), 0)
                 + SUM(IF(op.letnizimowy = 1, op.bonus, NULL))
                 + IFNULL(SUM(IF(op.letnizimowy = 1, ROUND(op.lk * op.wsp_lk, 2) - op.lk, NULL)), 0)
                 + IFNULL(SUM(IF(op.letnizimowy = 1, ROUND(op.c * op.wsp_c, 2) - op.c, NULL)), 0)
                 + IFNULL(SUM(IF(op.letnizimowy = 1, ROUND(op.l * op.wsp_l, 2) - op.l, NULL)), 0)
                 + IFNULL(SUM(IF(op.letnizimowy = 1, ROUND(op.p * op.wsp_p, 2) - op.p, NULL)), 0), 2) AS lPrzyrost
    FROM (
        -- the person's share of a course's lecture bonus follows their share
        -- of its lecture hours
        SELECT a.idOsoba, p.letnizimowy, p.wsp_w, p.wsp_c, p.wsp_l, p.wsp_p, p.wsp_lk,
               IFNULL(a.w_g, 0) AS w, IFNULL(a.c_g, 0) AS c, IFNULL(a.l_g, 0) AS l,
               IFNULL(a.p_g, 0) AS p, IFNULL(a.l_lk, 0) AS lk,
               CASE WHEN a.w_g > 0 AND p.w_g > 0
                    THEN ROUND(a.w_g * GREATEST(0, LEAST(15, FLOOR((p.liczbaStudentow - 30) / 12))) / p.w_g, 2)
                    ELSE 0 END AS bonus
        FROM osoba_przedmiot a
        INNER JOIN przedmiot p ON p.idPrzedmiot = a.idPrzedmiot
        INNER JOIN osoba ow ON ow.idOsoba = a.idOsoba
        WHERE ow.rok = CONCAT('', :parRok) AND ow.idWydzial = :parWydzial
    ) op
    GROUP BY op.idOsoba
),
godzinyOsob AS (
    SELECT h.*, ROUND(h.TZ + h.TL, 2) AS TR
    FROM (
        SELECT a.*,
               ROUND(a.zOpwlk + a.zOpc + a.zOplp + a.zPrzyrost + a.nz + a.rz, 2) AS TZ,
               ROUND(a.lOpwlk + a.lOpc + a.lOplp + a.lPrzyrost + a.nl + a.rl, 2) AS TL
        FROM (
            SELECT o.idOsoba, o.imie, o.nazwisko, o.rok, o.pensum, o.uwagi, o.tytul, o.stanowisko,
                   IFNULL(o.nieobecnosci_zima, 0) AS nz, IFNULL(o.nieobecnosci_lato, 0) AS nl,
                   IFNULL(o.nieregularne_zima, 0) AS rz, IFNULL(o.nieregularne_lato, 0) AS rl,
                   IFNULL(s.zOpwlk, 0) AS zOpwlk, IFNULL(s.zOpc, 0) AS zOpc,
                   IFNULL(s.zOplp, 0) AS zOplp, IFNULL(s.zPrzyrost, 0) AS zPrzyrost,
                   IFNULL(s.lOpwlk, 0) AS lOpwlk, IFNULL(s.lOpc, 0) AS lOpc,
                   IFNULL(s.lOplp, 0) AS lOplp, IFNULL(s.lPrzyrost, 0) AS lPrzyrost
            FROM osoba o
            LEFT OUTER JOIN semestry s ON s.idOsoba = o.idOsoba
            WHERE o.rok = CONCAT('', :parRok) AND o.idWydzial = :parWydzial
        ) a
    ) h
)
