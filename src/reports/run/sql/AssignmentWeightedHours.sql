-- Included as an expression: the hours of an assignment after the course's
-- coefficients, each form rounded to hundredths, no lecture bonus; an empty
-- form counts 0. Reads op, the osoba_przedmiot row, and p, its przedmiot.
ROUND(IFNULL(op.w_g, 0) * p.wsp_w, 2)
+ ROUND(IFNULL(op.l_lk, 0) * p.wsp_lk, 2)
+ ROUND(IFNULL(op.c_g, 0) * p.wsp_c, 2)
+ ROUND(IFNULL(op.l_g, 0) * p.wsp_l, 2)
+ ROUND(IFNULL(op.p_g, 0) * p.wsp_p, 2)
