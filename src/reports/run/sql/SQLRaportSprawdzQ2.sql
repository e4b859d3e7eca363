-- Courses of the faculty, year and semester whose planned hours per form
-- (hours per group times groups) differ from the hours assigned to their
-- lecturers. Assignments of persons whose row is gone do not count; a form
-- with no assigned hours, or only nulls, never matches.
SELECT *
FROM (
    SELECT p.idPrzedmiot, p.nazwa, p.stopien, x.skrot AS dlakogo,
           p.w_liczbaGodzin * p.w_grupy AS pwgw,
           p.c_liczbaGodzin * p.c_grupy AS pcgw,
           p.l_liczbaGodzin * p.l_grupy AS plgw,
           p.p_liczbaGodzin * p.p_grupy AS ppgw,
           p.lk_liczbaGodzin * p.lk_grupy AS plkgw,
           a.owh, a.och, a.olh, a.oph, a.olkh,
           CASE WHEN p.w_liczbaGodzin * p.w_grupy = a.owh
                 AND p.c_liczbaGodzin * p.c_grupy = a.och
                 AND p.l_liczbaGodzin * p.l_grupy = a.olh
                 AND p.p_liczbaGodzin * p.p_grupy = a.oph
                 AND p.lk_liczbaGodzin * p.lk_grupy = a.olkh
                THEN 1 ELSE 0 END AS OKOK,
           ROUND(p.w_liczbaGodzin * p.w_grupy * p.wsp_w
                 + p.c_liczbaGodzin * p.c_grupy * p.wsp_c
                 + p.l_liczbaGodzin * p.l_grupy * p.wsp_l
                 + p.p_liczbaGodzin * p.p_grupy * p.wsp_p
                 + p.lk_liczbaGodzin * p.lk_grupy * p.wsp_lk, 2) AS totwsp,
           ROUND(p.w_liczbaGodzin * p.w_grupy * p.wsp_w
                 + p.c_liczbaGodzin * p.c_grupy * p.wsp_c
                 + p.l_liczbaGodzin * p.l_grupy * p.wsp_l
                 + p.p_liczbaGodzin * p.p_grupy * p.wsp_p
                 + p.lk_liczbaGodzin * p.lk_grupy * p.wsp_lk, 2)
             - (p.w_liczbaGodzin * p.w_grupy + p.c_liczbaGodzin * p.c_grupy + p.l_liczbaGodzin * p.l_grupy
                + p.p_liczbaGodzin * p.p_grupy + p.lk_liczbaGodzin * p.lk_grupy) AS przyrgodz
    FROM przedmiot p
    INNER JOIN wydzial x ON x.idWydzial = p.wydzial_dla
    LEFT OUTER JOIN (
        SELECT op.idPrzedmiot,
               SUM(op.w_g) AS owh, SUM(op.c_g) AS och, SUM(op.l_g) AS olh,
               SUM(op.p_g) AS oph, SUM(op.l_lk) AS olkh
        FROM osoba_przedmiot op
        INNER JOIN osoba o ON o.idOsoba = op.idOsoba
        GROUP BY op.idPrzedmiot
    ) a ON a.idPrzedmiot = p.idPrzedmiot
    WHERE p.idWydzial = :parWydzial AND p.rok = :parRok AND p.letnizimowy = :parSemestr
) checked
WHERE OKOK = 0
ORDER BY OKOK, nazwa
