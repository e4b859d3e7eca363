-- The year's base hourly rate, 357 where it is empty; no row for a year
-- without a rate.
SELECT COALESCE(khBaza, 357) AS khBaza FROM stawki WHERE rok = :parRok
