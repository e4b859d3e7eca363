-- One row of course sums for a kind of studies (or a set of kinds, or every
-- kind) and a level (0: any level): planned hours per form, computed hours
-- (each course's rounded to hundredths before summing) and their increase over
-- the planned hours. No row when no course matches. The kinds and the level
-- are the report's fixed parameters of each query.
SELECT c.idWydzial,
       SUM(c.pwgw) AS pwgw, SUM(c.pcgw) AS pcgw, SUM(c.plgw) AS plgw, SUM(c.ppgw) AS ppgw,
       SUM(c.plkgw) AS plkgw,
       ROUND(SUM(c.totwsp), 2) AS totwsp,
       ROUND(SUM(c.totwsp - (c.pwgw + c.pcgw + c.plgw + c.ppgw + c.plkgw)), 2) AS przyrost
FROM (
    SELECT p.idWydzial,
           p.w_liczbaGodzin * p.w_grupy AS pwgw,
           p.c_liczbaGodzin * p.c_grupy AS pcgw,
           p.l_liczbaGodzin * p.l_grupy AS plgw,
           p.p_liczbaGodzin * p.p_grupy AS ppgw,
           p.lk_liczbaGodzin * p.lk_grupy AS plkgw,
           ROUND(p.w_liczbaGodzin * p.w_grupy * p.wsp_w
                 + (
-- @include LectureBonus
                   )
                 + p.c_liczbaGodzin * p.c_grupy * p.wsp_c + p.l_liczbaGodzin * p.l_grupy * p.wsp_l
                 + p.p_liczbaGodzin * p.p_grupy * p.wsp_p + p.lk_liczbaGodzin * p.lk_grupy * p.wsp_lk, 2) AS totwsp
    FROM przedmiot p
    WHERE p.idWydzial = :parWydzial AND p.rok = :parRok AND p.letnizimowy = :parSemestr
      AND (:kazdyRodzaj = 1 OR p.rodzaj IN (:rodzaj1, :rodzaj2, :rodzaj3, :rodzaj4, :rodzaj5))
      AND (:stopien = 0 OR p.stopien = :stopien)
) c
GROUP BY c.idWydzial
