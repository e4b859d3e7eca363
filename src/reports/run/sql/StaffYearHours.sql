-- Included into a WITH clause: every person of the faculty in the year with
-- the hours they taught in the winter (z) and summer (l) semesters by form,
-- the increase from coefficients and from their share of each course's
-- lecture bonus, absences (nz, nl), irregular duties (rz, rl), and the
-- computed hours of the winter semester (TZ), the summer semester (TL) and
-- the year (TR). Empty values count as 0. Binds :parRok and :parWydzial.
-- Defines semestry and godzinyOsob; the including text continues with
-- ", next AS (...)" or its SELECT.
semestry AS (
    -- per person of the faculty and year and semester taught (one pass over
    -- the assignments): hours taught by form and the increase, each
    -- assignment's empty hours counted as 0
    SELECT a.idOsoba, a.letnizimowy,
           SUM(a.w) + SUM(a.lk) AS opwlk,
           SUM(a.c) AS opc,
           SUM(a.l) + SUM(a.p) AS oplp,
           ROUND(IFNULL(SUM(ROUND(a.w * a.wsp_w, 2) - a.w), 0)
                 + SUM(a.bonus)
                 + IFNULL(SUM(ROUND(a.lk * a.wsp_lk, 2) - a.lk), 0)
                 + IFNULL(SUM(ROUND(a.c * a.wsp_c, 2) - a.c), 0)
                 + IFNULL(SUM(ROUND(a.l * a.wsp_l, 2) - a.l), 0)
                 + IFNULL(SUM(ROUND(a.p * a.wsp_p, 2) - a.p), 0), 2) AS przyrost
    FROM (
        -- the person's share of a course's lecture bonus follows their share
        -- of its lecture hours
        SELECT op.idOsoba, p.letnizimowy, p.wsp_w, p.wsp_c, p.wsp_l, p.wsp_p, p.wsp_lk,
               IFNULL(op.w_g, 0) AS w, IFNULL(op.c_g, 0) AS c, IFNULL(op.l_g, 0) AS l,
               IFNULL(op.p_g, 0) AS p, IFNULL(op.l_lk, 0) AS lk,
               ROUND(
-- @include LectureBonusShare
               , 2) AS bonus
        FROM osoba_przedmiot op
        INNER JOIN przedmiot p ON p.idPrzedmiot = op.idPrzedmiot
        INNER JOIN osoba ow ON ow.idOsoba = op.idOsoba
        WHERE ow.rok = CONCAT('', :parRok) AND ow.idWydzial = :parWydzial
    ) a
    GROUP BY a.idOsoba, a.letnizimowy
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
            LEFT OUTER JOIN (
                -- the person's two semesters side by side, in one pass over
                -- semestry; a semester without assignments counts 0
                SELECT idOsoba,
                       MAX(IF(letnizimowy = 0, opwlk, NULL)) AS zOpwlk, MAX(IF(letnizimowy = 0, opc, NULL)) AS zOpc,
                       MAX(IF(letnizimowy = 0, oplp, NULL)) AS zOplp,
                       MAX(IF(letnizimowy = 0, przyrost, NULL)) AS zPrzyrost,
                       MAX(IF(letnizimowy = 1, opwlk, NULL)) AS lOpwlk, MAX(IF(letnizimowy = 1, opc, NULL)) AS lOpc,
                       MAX(IF(letnizimowy = 1, oplp, NULL)) AS lOplp,
                       MAX(IF(letnizimowy = 1, przyrost, NULL)) AS lPrzyrost
                FROM semestry
                GROUP BY idOsoba
            ) s ON s.idOsoba = o.idOsoba
            WHERE o.rok = CONCAT('', :parRok) AND o.idWydzial = :parWydzial
        ) a
    ) h
)
