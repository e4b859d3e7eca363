-- The heading: the name of the commissioning faculty chosen for the run.
SELECT opis FROM wydzial WHERE idWydzial = :parDlaKogo
