-- Calculated hours of the semester that the user's faculty teaches, per
-- faculty taught for, kind of studies and level; each course's hours
-- rounded to hundredths before they are added. No lecture bonus here. A
-- form whose figures are missing counts 0, so the course's other hours stay.
SELECT p.rodzaj AS RodzStud, p.stopien AS StopStud, x.skrot AS DlaKogo,
       SUM(ROUND(COALESCE(p.w_liczbaGodzin * p.w_grupy * p.wsp_w, 0)
                 + COALESCE(p.c_liczbaGodzin * p.c_grupy * p.wsp_c, 0)
                 + COALESCE(p.l_liczbaGodzin * p.l_grupy * p.wsp_l, 0)
                 + COALESCE(p.p_liczbaGodzin * p.p_grupy * p.wsp_p, 0)
                 + COALESCE(p.lk_liczbaGodzin * p.lk_grupy * p.wsp_lk, 0), 2)) AS TotWsp
FROM przedmiot p
INNER JOIN wydzial x ON x.idWydzial = p.wydzial_dla
WHERE p.idWydzial = :parWydzial AND p.rok = :parRok AND p.letnizimowy = :parSemestr
GROUP BY p.wydzial_dla, x.skrot, p.rodzaj, p.stopien
ORDER BY p.wydzial_dla, p.rodzaj, p.stopien
