-- The settlement lines: one per (kind, level) of reportZestZbiorLogic whose
-- kind of studies exists, with the calculated hours of the year (both
-- semesters) that the user's faculty teaches for the chosen faculty in
-- that kind and level, and the year's rate: the base amount (357 where the
-- year has none) and the kind's multiplier (the kind's default where the
-- year has none). Each term of a course's hours that is missing counts 0,
-- so one empty coefficient does not drop the course's other hours. The base
-- amount is stored in single precision: read back in złoty and grosze.
SELECT COALESCE(g.totwsp, 0) AS totwsp, l.stopien, l.rodzaj, r.opisRMW,
       ROUND(COALESCE(sr.procent, r.procentKH), 2) AS procent,
       CAST(COALESCE(s.khBaza, 357) AS DECIMAL(12,2)) AS khBaza
FROM reportZestZbiorLogic l
INNER JOIN rodzaj_studiow r ON r.kod = l.rodzaj
LEFT OUTER JOIN (
    SELECT p.rodzaj, p.stopien,
           ROUND(SUM(COALESCE(p.w_liczbaGodzin * p.w_grupy * p.wsp_w, 0)
                     + (
-- @include LectureBonus
                       )
                     + COALESCE(p.c_liczbaGodzin * p.c_grupy * p.wsp_c, 0)
                     + COALESCE(p.l_liczbaGodzin * p.l_grupy * p.wsp_l, 0)
                     + COALESCE(p.p_liczbaGodzin * p.p_grupy * p.wsp_p, 0)
                     + COALESCE(p.lk_liczbaGodzin * p.lk_grupy * p.wsp_lk, 0)), 2) AS totwsp
    FROM przedmiot p
    INNER JOIN wydzial x ON x.idWydzial = p.wydzial_dla
    WHERE p.idWydzial = :parWydzial AND p.rok = :parRok AND p.wydzial_dla = :parDlaKogo
    GROUP BY p.rodzaj, p.stopien
) g ON g.rodzaj = l.rodzaj AND g.stopien = l.stopien
LEFT OUTER JOIN stawkiRodzaje sr ON sr.rok = :parRok AND sr.rodzaj = l.rodzaj
LEFT OUTER JOIN stawki s ON s.rok = :parRok
ORDER BY l.rodzaj, l.stopien
