-- The classes to be surveyed: every teacher of the faculty gets, for each
-- course of the semester they teach, one row per form of classes that some
-- teacher of the faculty teaches on that course. The forms taught on a
-- course come from one read of the faculty's assignments, grouped by
-- course (a form counts when any assignment has hours in it), joined with
-- the five forms: one tuple per form of a course, however many teachers
-- share it.
-- A person teaches courses of their own year only: naming the person's year
-- too lets the faculty/year index read that year's staff alone.
SELECT t.opis AS tytul, o.idOsoba AS idosoba, o.nazwisko, o.imie,
       w.skrot AS wydzial, z.opis AS zaklad,
       p.idPrzedmiot, p.nazwa AS Przedmiot, p.kierunek,
       f.LiczbaGrup, f.rzajec, f.LiczbaStudentow, f.semestr
FROM osoba_przedmiot op
INNER JOIN osoba o ON o.idOsoba = op.idOsoba
INNER JOIN przedmiot p ON p.idPrzedmiot = op.idPrzedmiot
INNER JOIN (
    SELECT p1.idPrzedmiot,
           CASE k.forma WHEN 1 THEN p1.w_grupy WHEN 2 THEN p1.c_grupy WHEN 3 THEN p1.l_grupy
                        WHEN 4 THEN p1.p_grupy ELSE p1.lk_grupy END AS LiczbaGrup,
           k.rzajec,
           CASE k.forma WHEN 1 THEN p1.liczbaStudentow WHEN 2 THEN p1.c_s WHEN 3 THEN p1.l_s
                        WHEN 4 THEN p1.p_s ELSE p1.lk_s END AS LiczbaStudentow,
           p1.semestr, k.forma
    FROM (
        SELECT op1.idPrzedmiot, MAX(op1.w_g > 0) AS w, MAX(op1.c_g > 0) AS c, MAX(op1.l_g > 0) AS l,
               MAX(op1.p_g > 0) AS p, MAX(op1.l_lk > 0) AS lk
        FROM osoba_przedmiot op1
        INNER JOIN osoba o1 ON o1.idOsoba = op1.idOsoba
        INNER JOIN przedmiot p1 ON p1.idPrzedmiot = op1.idPrzedmiot
        WHERE o1.idWydzial = :parWydzial AND o1.rok = CONCAT('', :parRok) AND p1.rok = :parRok AND p1.letnizimowy = :parSemestr
        GROUP BY op1.idPrzedmiot
    ) uczone
    INNER JOIN przedmiot p1 ON p1.idPrzedmiot = uczone.idPrzedmiot
    INNER JOIN (
        SELECT 1 AS forma, 'wykład' AS rzajec UNION ALL SELECT 2, 'ćwiczenia' UNION ALL
        SELECT 3, 'laboratoria' UNION ALL SELECT 4, 'projekt' UNION ALL SELECT 5, 'lek komp'
    ) k ON CASE k.forma WHEN 1 THEN uczone.w WHEN 2 THEN uczone.c WHEN 3 THEN uczone.l
                        WHEN 4 THEN uczone.p ELSE uczone.lk END = 1
) f ON f.idPrzedmiot = p.idPrzedmiot
INNER JOIN tytul t ON t.idTytul = o.tytul
INNER JOIN wydzial w ON w.idWydzial = o.idWydzial
INNER JOIN zaklad z ON z.idZaklad = o.idZaklad
WHERE o.idWydzial = :parWydzial AND o.rok = CONCAT('', :parRok) AND p.rok = :parRok AND p.letnizimowy = :parSemestr
ORDER BY o.nazwisko, o.imie, p.nazwa, p.idPrzedmiot, f.forma, o.idOsoba
