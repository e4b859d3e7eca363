-- The staff figures of the faculty's part B statement summed by staff
-- category (the level pair of the person's title and position): part B's
-- person rows (PartBPersonRows), over- and under-load computed per person
-- before summing, so they never net out within a category. Texts and the
-- position id shown for a category are those of its first person in the
-- statement's order.
WITH
-- @include PartBPersonRows
, ponumerowane AS (
    SELECT osobyCzB.*,
           ROW_NUMBER() OVER (PARTITION BY wLevel1, wLevel2
                              ORDER BY wKolejnosc, wIdTytul, wNazwisko, wImie, idosoba) AS nr
    FROM osobyCzB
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
