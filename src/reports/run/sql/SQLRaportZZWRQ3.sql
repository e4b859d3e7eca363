-- The year's base hourly rate, 357 where it is empty; no row for a year
-- without a rate. The rate is stored in single precision: read back in
-- złoty and grosze, so 380.12 prints as such and not as 380.119995117.
SELECT CAST(COALESCE(khBaza, 357) AS DECIMAL(12,2)) AS khBaza FROM stawki WHERE rok = :parRok
