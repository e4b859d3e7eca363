-- Courses of the faculty, year and semester with their planned hours per form
-- (hours per group times groups) and computed hours: the weighted hours plus
-- the lecture bonus for large audiences (added once per course, none without
-- lecture hours), rounded to hundredths on the floating-point value the
-- coefficients give. Courses taught for a faculty that does not exist are
-- left out. An empty hours column leaves its planned and computed hours empty.
SELECT c.*,
       ROUND(c.pwgw * c.wsp_w + c.bonus + c.pcgw * c.wsp_c + c.plgw * c.wsp_l
             + c.ppgw * c.wsp_p + c.plkgw * c.wsp_lk, 2) AS totwsp,
       ROUND(c.pwgw * c.wsp_w + c.bonus + c.pcgw * c.wsp_c + c.plgw * c.wsp_l
             + c.ppgw * c.wsp_p + c.plkgw * c.wsp_lk, 2)
         - (c.pwgw + c.pcgw + c.plgw + c.ppgw + c.plkgw) AS przyrgodz
FROM (
    SELECT p.*, x.skrot AS dlakogo, x.opis AS xopis,
           p.w_liczbaGodzin * p.w_grupy AS pwgw,
           p.c_liczbaGodzin * p.c_grupy AS pcgw,
           p.l_liczbaGodzin * p.l_grupy AS plgw,
           p.p_liczbaGodzin * p.p_grupy AS ppgw,
           p.lk_liczbaGodzin * p.lk_grupy AS plkgw,
           (
-- @include LectureBonus
           ) AS bonus
    FROM przedmiot p
    INNER JOIN wydzial x ON x.idWydzial = p.wydzial_dla
    WHERE p.idWydzial = :parWydzial AND p.rok = :parRok AND p.letnizimowy = :parSemestr
) c
ORDER BY c.rodzaj, c.stopien, c.dlakogo, c.nazwa
