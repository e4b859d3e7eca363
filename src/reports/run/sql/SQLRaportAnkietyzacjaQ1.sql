-- The faculty's assignments of the semester, one row per person and course,
-- with each form's group size and number of groups, or 'x' where the person
-- teaches no hours of that form.
-- The course's year is the person's (the program assigns a year's staff to
-- that year's courses only); naming it lets the faculty/year index read the
-- year's courses alone instead of every year's.
SELECT t.opis AS tytul, o.nazwisko, o.imie, w.skrot AS wydzial, z.opis AS zaklad,
       p.nazwa AS przedmiot, p.kierunek,
       IF(op.w_g > 0, p.liczbaStudentow, 'x') AS w_liczebnoscgrupy,
       IF(op.w_g > 0, p.w_grupy, 'x') AS w_liczbagrup,
       IF(op.c_g > 0, p.c_s, 'x') AS c_liczebnoscgrupy,
       IF(op.c_g > 0, p.c_grupy, 'x') AS c_liczbagrup,
       IF(op.l_g > 0, p.l_s, 'x') AS l_liczebnoscgrupy,
       IF(op.l_g > 0, p.l_grupy, 'x') AS l_liczbagrup,
       IF(op.p_g > 0, p.p_s, 'x') AS p_liczebnoscgrupy,
       IF(op.p_g > 0, p.p_grupy, 'x') AS p_liczbagrup,
       IF(op.l_lk > 0, p.lk_s, 'x') AS lk_liczebnoscgrupy,
       IF(op.l_lk > 0, p.lk_grupy, 'x') AS lk_liczbagrup,
       op.w_g, op.c_g, op.l_g, op.p_g, op.l_lk
FROM osoba_przedmiot op
INNER JOIN osoba o ON o.idOsoba = op.idOsoba
INNER JOIN przedmiot p ON p.idPrzedmiot = op.idPrzedmiot
INNER JOIN tytul t ON t.idTytul = o.tytul
INNER JOIN stanowisko s ON s.idStanowisko = o.stanowisko
-- the faculty taught for is looked up from each course (+ 0 keeps the server
-- from going the other way: every faculty, then all courses taught for it)
INNER JOIN wydzial w ON w.idWydzial = p.wydzial_dla + 0
INNER JOIN zaklad z ON z.idZaklad = p.idZaklad
WHERE o.rok = CONCAT('', :parRok) AND p.idWydzial = :parWydzial AND p.rok = :parRok AND p.letnizimowy = :parSemestr
ORDER BY o.nazwisko, o.imie, p.nazwa, p.idPrzedmiot, o.idOsoba
