-- The heading: the name of the user's faculty.
SELECT opis AS wOpis FROM wydzial WHERE idWydzial = :parWydzial
