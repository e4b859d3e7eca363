-- The heading: the name of the user's faculty.
SELECT opis FROM wydzial WHERE idWydzial = :parWydzial
