-- Included into a WITH clause: every person of the faculty in the year with
-- the hours they taught in the winter (z) and summer (l) semesters by form,
-- the increase from coefficients and from their share of each course's
-- lecture bonus, absences (nz, nl), irregular duties (rz, rl), and the
-- computed hours of the winter semester (TZ), the summer semester (TL) and
-- the year (TR). Empty values count as 0. Binds :parRok and :parWydzial.
-- Defines semestry and godzinyOsob; the including text continues with
-- ", next AS (...)" or its SELECT.
semestry AS (
    -- per person of the faculty and year and per semester: hours taught by
    -- form and the increase, each assignment's empty hours counted as 0
    SELECT op.idOsoba, op.letnizimowy,
           SUM(op.w) + SUM(op.lk) AS opwlk, SUM(op.c) AS opc, SUM(op.l) + SUM(op.p) AS oplp,
           ROUND(IFNULL(SUM(ROUND(op.w * op.wsp_w, 2) - op.w), 0) + SUM(op.bonus)
                 + IFNULL(SUM(ROUND(op.lk * op.wsp_lk, 2) - op.lk), 0)
                 + IFNULL(SUM(ROUND(op.c * op.wsp_c, 2) - op.c), 0)
                 + IFNULL(SUM(ROUND(op.l * op.wsp_l, 2) - op.l), 0)
                 + IFNULL(SUM(ROUND(op.p * op.wsp_p, 2) - op.p), 0), 2) AS przyrost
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
    GROUP BY op.idOsoba, op.letnizimowy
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
                   IFNULL(z.opwlk, 0) AS zOpwlk, IFNULL(z.opc, 0) AS zOpc,
                   IFNULL(z.oplp, 0) AS zOplp, IFNULL(z.przyrost, 0) AS zPrzyrost,
                   IFNULL(l.opwlk, 0) AS lOpwlk, IFNULL(l.opc, 0) AS lOpc,
                   IFNULL(l.oplp, 0) AS lOplp, IFNULL(l.przyrost, 0) AS lPrzyrost
            FROM osoba o
            LEFT OUTER JOIN semestry z ON z.idOsoba = o.idOsoba AND z.letnizimowy = 0
            LEFT OUTER JOIN semestry l ON l.idOsoba = o.idOsoba AND l.letnizimowy = 1
            WHERE o.rok = CONCAT('', :parRok) AND o.idWydzial = :parWydzial
        ) a
    ) h
)
