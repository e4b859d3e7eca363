-- The classes to be surveyed: every teacher of the faculty gets, for each
-- course of the semester they teach, one row per form of classes that some
-- teacher of the faculty teaches on that course. The forms come from a
-- union without duplicates, so two teachers sharing a form give one tuple.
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
    SELECT p1.idPrzedmiot, p1.w_grupy AS LiczbaGrup, 'wykład' AS rzajec,
           p1.liczbaStudentow AS LiczbaStudentow, p1.semestr, 1 AS forma
    FROM osoba_przedmiot op1
    INNER JOIN osoba o1 ON o1.idOsoba = op1.idOsoba
    INNER JOIN przedmiot p1 ON p1.idPrzedmiot = op1.idPrzedmiot
    WHERE o1.idWydzial = :parWydzial AND o1.rok = CONCAT('', :parRok) AND p1.rok = :parRok AND p1.letnizimowy = :parSemestr AND op1.w_g > 0
    UNION
    SELECT p1.idPrzedmiot, p1.c_grupy, 'ćwiczenia', p1.c_s, p1.semestr, 2
    FROM osoba_przedmiot op1
    INNER JOIN osoba o1 ON o1.idOsoba = op1.idOsoba
    INNER JOIN przedmiot p1 ON p1.idPrzedmiot = op1.idPrzedmiot
    WHERE o1.idWydzial = :parWydzial AND o1.rok = CONCAT('', :parRok) AND p1.rok = :parRok AND p1.letnizimowy = :parSemestr AND op1.c_g > 0
    UNION
    SELECT p1.idPrzedmiot, p1.l_grupy, 'laboratoria', p1.l_s, p1.semestr, 3
    FROM osoba_przedmiot op1
    INNER JOIN osoba o1 ON o1.idOsoba = op1.idOsoba
    INNER JOIN przedmiot p1 ON p1.idPrzedmiot = op1.idPrzedmiot
    WHERE o1.idWydzial = :parWydzial AND o1.rok = CONCAT('', :parRok) AND p1.rok = :parRok AND p1.letnizimowy = :parSemestr AND op1.l_g > 0
    UNION
    SELECT p1.idPrzedmiot, p1.p_grupy, 'projekt', p1.p_s, p1.semestr, 4
    FROM osoba_przedmiot op1
    INNER JOIN osoba o1 ON o1.idOsoba = op1.idOsoba
    INNER JOIN przedmiot p1 ON p1.idPrzedmiot = op1.idPrzedmiot
    WHERE o1.idWydzial = :parWydzial AND o1.rok = CONCAT('', :parRok) AND p1.rok = :parRok AND p1.letnizimowy = :parSemestr AND op1.p_g > 0
    UNION
    SELECT p1.idPrzedmiot, p1.lk_grupy, 'lek komp', p1.lk_s, p1.semestr, 5
    FROM osoba_przedmiot op1
    INNER JOIN osoba o1 ON o1.idOsoba = op1.idOsoba
    INNER JOIN przedmiot p1 ON p1.idPrzedmiot = op1.idPrzedmiot
    WHERE o1.idWydzial = :parWydzial AND o1.rok = CONCAT('', :parRok) AND p1.rok = :parRok AND p1.letnizimowy = :parSemestr AND op1.l_lk > 0
) f ON f.idPrzedmiot = p.idPrzedmiot
INNER JOIN tytul t ON t.idTytul = o.tytul
INNER JOIN wydzial w ON w.idWydzial = o.idWydzial
INNER JOIN zaklad z ON z.idZaklad = o.idZaklad
WHERE o.idWydzial = :parWydzial AND o.rok = CONCAT('', :parRok) AND p.rok = :parRok AND p.letnizimowy = :parSemestr
ORDER BY o.nazwisko, o.imie, p.nazwa, p.idPrzedmiot, f.forma, o.idOsoba
