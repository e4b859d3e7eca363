-- Courses the user's faculty teaches in the year for the chosen faculty,
-- with planned and calculated hours per form of classes. The lecture bonus
-- (one hour per full 12 students above 30, at most 15) is added once per
-- course to the calculated lecture hours. A winter run lists the winter
-- courses; a summer run the whole year, summer first. A course is listed
-- only when its calculated hours, computer classes included, are above
-- zero; a form whose figures are missing leaves the course out.
SELECT p.*, x.skrot AS dlakogo, x.opis AS xopis,
       p.w_liczbaGodzin * p.w_grupy AS pwgw,
       ROUND(p.w_liczbaGodzin * p.w_grupy * p.wsp_w
             + (
-- @include LectureBonus
               ), 2) AS LGDOw,
       p.c_liczbaGodzin * p.c_grupy AS pcgw,
       ROUND(p.c_liczbaGodzin * p.c_grupy * p.wsp_c, 2) AS LGDOc,
       p.l_liczbaGodzin * p.l_grupy AS plgw,
       ROUND(p.l_liczbaGodzin * p.l_grupy * p.wsp_l, 2) AS LGDOl,
       p.p_liczbaGodzin * p.p_grupy AS ppgw,
       ROUND(p.p_liczbaGodzin * p.p_grupy * p.wsp_p, 2) AS LGDOp,
       p.lk_liczbaGodzin * p.lk_grupy AS plkgw,
       ROUND(p.lk_liczbaGodzin * p.lk_grupy * p.wsp_lk, 2) AS LGDOlk,
       CASE WHEN :parSemestr = 1 OR p.letnizimowy = 0 THEN 1 ELSE 0 END AS czyPokazac
FROM przedmiot p
INNER JOIN wydzial x ON x.idWydzial = p.wydzial_dla
WHERE p.idWydzial = :parWydzial AND p.rok = :parRok AND p.wydzial_dla = :parDlaKogo
HAVING LGDOw + LGDOc + LGDOl + LGDOp + LGDOlk > 0 AND czyPokazac = 1
ORDER BY letnizimowy DESC, rodzaj, stopien, dlakogo, nazwa, idPrzedmiot
