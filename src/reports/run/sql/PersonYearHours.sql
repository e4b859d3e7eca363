-- Every person of the faculty in the year with the computed hours of the
-- whole year, both semesters, as part B's statement counts them (its
-- wLGDOrok of a summer run), whatever their staff category, and the duty.
WITH
-- @include StaffYearHours
SELECT g.idOsoba AS idosoba, g.TR AS godzinyRok, g.pensum
FROM godzinyOsob g
