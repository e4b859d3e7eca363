-- The heading: the name of the teaching faculty (the user's).
SELECT opis FROM wydzial WHERE idWydzial = :parWydzial
