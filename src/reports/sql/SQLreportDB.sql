-- The staff figures of the faculty's part B statement summed by staff
-- category (the level pair of the person's title and position): the same
-- person rows, over- and under-load computed per person before summing, so
-- they never net out within a category. Texts and the position id shown for
-- a category are those of its first person in the statement's order.
WITH semestry AS (
    -- per person of the faculty and year and per semester: hours taught by
    -- form and the increase, each assignment's empty hours counted as 0
    SELECT op.idOsoba, op.letnizimowy,
           SUM(op.w) + SUM(op.lk) AS opwlk, SUM(op.c) AS opc, SUM(op.l) + SUM(op.p) AS oplp,
           ROUND(IFNULL(SUM(ROUND(op.w * op.wsp_w, 2) - op.w), 0) + SUM(op.bonus)
                 + IFNULL(SUM(ROUND(op.lk * op.wsp_lk, 2) - op.lk), 0)
                 + IFNULL(SUM(ROUND(op.c * op.wsp_c, 2) - op.c), 0)
                 + IFNULL(SUM(ROUND(op.l * op.wsp_l, 2) - op.l), 0)
                 + IFNULL(SUM(ROUND(op.p * op.wsp_p, 2) - op.p), 0), 2) AS przyrost
    FROM (
        -- the person's share of a course's lecture bonus follows their share
        -- of its lecture hours
        SELECT a.idOsoba, p.letnizimowy, p.wsp_w, p.wsp_c, p.wsp_l, p.wsp_p, p.wsp_lk,
               IFNULL(a.w_g, 0) AS w, IFNULL(a.c_g, 0) AS c, IFNULL(a.l_g, 0) AS l,
               IFNULL(a.p_g, 0) AS p, IFNULL(a.l_lk, 0) AS lk,
               CASE WHEN a.w_g > 0 AND p.w_g > 0
                    THEN ROUND(a.w_g * GREATEST(0, LEAST(15, FLOOR((p.liczbaStudentow - 30) / 12))) / p.w_g, 2)
                    ELSE 0 END AS bonus
        FROM osoba_przedmiot a
        INNER JOIN przedmiot p ON p.idPrzedmiot = a.idPrzedmiot
        INNER JOIN osoba ow ON ow.idOsoba = a.idOsoba
        WHERE ow.rok = CONCAT('', :parRok) AND ow.idWydzial = :parWydzial
    ) op
    GROUP BY op.idOsoba, op.letnizimowy
),
osoby AS (
    SELECT
           b.idOsoba AS idosoba, b.imie AS wImie, b.nazwisko AS wNazwisko, b.rok, b.pensum AS wPensum,
           b.uwagi AS wUwagi, b.wStanowisko, b.wTytul,
           IF(:parSemestr = 1, b.lOpwlk, b.zOpwlk) AS wOPWLK,
           IF(:parSemestr = 1, b.lOpc, b.zOpc) AS wOPC,
           IF(:parSemestr = 1, b.lOplp, b.zOplp) AS wOPLP,
           IF(:parSemestr = 1, b.lPrzyrost, b.zPrzyrost) AS wPrzyrost,
           IF(:parSemestr = 1, b.nl, b.nz) AS wNieobecnosci,
           IF(:parSemestr = 1, b.rl, b.rz) AS wNieregularne,
           b.TZ AS wLGDOzima,
           IF(:parSemestr = 1, b.TL, 0) AS wLGDOlato,
           IF(:parSemestr = 1, ROUND(b.TZ + b.TL, 2), 0) AS wLGDOrok,
           IF(:parSemestr = 1, ROUND(GREATEST(b.TZ + b.TL - b.pensum, 0), 2),
              ROUND(GREATEST(b.TZ - b.pensum, 0), 2)) AS wPonadwymiar,
           IF(:parSemestr = 1, ROUND(GREATEST(b.pensum - (b.TZ + b.TL), 0), 2),
              ROUND(GREATEST(b.pensum - b.TZ, 0), 2)) AS wNiedoca,
           1 AS czy_pokazac,
           b.kolejnosc AS wKolejnosc, b.tytul AS wIdTytul,
           b.stanowisko AS wStan, b.level1 AS wLevel1, b.level2 AS wLevel2
    FROM (
        SELECT a.*,
               ROUND(a.zOpwlk + a.zOpc + a.zOplp + a.zPrzyrost + a.nz + a.rz, 2) AS TZ,
               ROUND(a.lOpwlk + a.lOpc + a.lOplp + a.lPrzyrost + a.nl + a.rl, 2) AS TL
        FROM (
            SELECT o.idOsoba, o.imie, o.nazwisko, o.rok, o.pensum, o.uwagi, o.tytul, o.stanowisko,
                   g.level1, g.level2,
                   s.opis AS wStanowisko, t.opis AS wTytul, s.kolejnosc,
                   IFNULL(o.nieobecnosci_zima, 0) AS nz, IFNULL(o.nieobecnosci_lato, 0) AS nl,
                   IFNULL(o.nieregularne_zima, 0) AS rz, IFNULL(o.nieregularne_lato, 0) AS rl,
                   IFNULL(z.opwlk, 0) AS zOpwlk, IFNULL(z.opc, 0) AS zOpc,
                   IFNULL(z.oplp, 0) AS zOplp, IFNULL(z.przyrost, 0) AS zPrzyrost,
                   IFNULL(l.opwlk, 0) AS lOpwlk, IFNULL(l.opc, 0) AS lOpc,
                   IFNULL(l.oplp, 0) AS lOplp, IFNULL(l.przyrost, 0) AS lPrzyrost
            FROM osoba o
            INNER JOIN tytul t ON t.idTytul = o.tytul
            INNER JOIN stanowisko s ON s.idStanowisko = o.stanowisko
            INNER JOIN reportDlogicB g ON g.idTytul = o.tytul AND g.idStanowisko = o.stanowisko
            LEFT OUTER JOIN semestry z ON z.idOsoba = o.idOsoba AND z.letnizimowy = 0
            LEFT OUTER JOIN semestry l ON l.idOsoba = o.idOsoba AND l.letnizimowy = 1
            WHERE o.rok = CONCAT('', :parRok) AND o.idWydzial = :parWydzial
        ) a
    ) b
    WHERE (b.zOpwlk + b.zOpc + b.zOplp + b.rz + b.nz
           + IF(:parSemestr = 1, b.lOpwlk + b.lOpc + b.lOplp + b.rl + b.nl, 0)) <> 0
),
ponumerowane AS (
    SELECT osoby.*,
           ROW_NUMBER() OVER (PARTITION BY wLevel1, wLevel2
                              ORDER BY wKolejnosc, wIdTytul, wNazwisko, wImie, idosoba) AS nr
    FROM osoby
)
SELECT wLevel1, wLevel2,
       MAX(CASE WHEN nr = 1 THEN wTytul END) AS wTytul,
       MAX(CASE WHEN nr = 1 THEN wStanowisko END) AS wStanowisko,
       MAX(CASE WHEN nr = 1 THEN wStan END) AS wStan,
       COUNT(*) AS wIleOsob,
       SUM(wPensum) AS wPensum,
       SUM(wOPWLK) AS wOPWLK, SUM(wOPC) AS wOPC, SUM(wOPLP) AS wOPLP,
       ROUND(SUM(wPrzyrost), 2) AS wPrzyrost,
       SUM(wNieobecnosci) AS wNieobecnosci, SUM(wNieregularne) AS wNieregularne,
       ROUND(SUM(wLGDOzima), 2) AS wLGDOzima, ROUND(SUM(wLGDOlato), 2) AS wLGDOlato,
       ROUND(SUM(wLGDOrok), 2) AS wLGDOrok,
       ROUND(SUM(wPonadwymiar), 2) AS wPonadwymiar, ROUND(SUM(wNiedoca), 2) AS wNiedoca
FROM ponumerowane
GROUP BY wLevel1, wLevel2
ORDER BY wLevel1, wLevel2
