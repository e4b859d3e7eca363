-- Included as an expression: the lecture bonus of course p, extra lecture
-- hours for a large audience: one for every full 12 students above 30, at
-- most 15, none for a course without lecture hours. The division is exact
-- before the floor (41 students give 0, 42 give 1). Reads p, a przedmiot.
CASE WHEN p.w_liczbaGodzin > 0
     THEN GREATEST(0, LEAST(15, FLOOR((p.liczbaStudentow - 30) / 12)))
     ELSE 0 END
