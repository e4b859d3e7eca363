-- ZEP3 change history (optional; MariaDB 10.11, also valid for MySQL 8).
--
-- Load it, once, into a database that already holds db/schema.sql:
--     mariadb zep3 < db/history.sql
-- The program looks for this table once after each login. Without it the
-- program works exactly as before and writes no history; with it every save
-- of courses, staff, assignments and passwords writes here, in the same
-- transaction as the change itself, one row per changed column.
--
-- The account the program uses needs only INSERT and SELECT on it (the
-- usual grant on zep3.* covers it); nobody needs UPDATE or DELETE, so a
-- faculty that wants the history kept intact may grant just those two.

SET NAMES utf8mb4;

CREATE TABLE historia_zmian (
  idZmiana       BIGINT       NOT NULL AUTO_INCREMENT,
  kiedy          DATETIME     NOT NULL,            -- the server's time of the save
  idUser         INT          NULL DEFAULT NULL,   -- users.idUser of who saved it
  login          VARCHAR(100) NOT NULL,            -- users.username, kept as it was
  rodzaj         VARCHAR(12)  NOT NULL,            -- dodanie, zmiana, usuniecie, nowy_rok
  tabela         VARCHAR(64)  NOT NULL,            -- przedmiot, osoba, osoba_przedmiot, users
  klucz          VARCHAR(64)  NOT NULL,            -- the row's key; idPrzedmiot/idOsoba for an assignment
  kolumna        VARCHAR(64)  NOT NULL,
  stara_wartosc  TEXT         NULL DEFAULT NULL,   -- numbers with a decimal point; NULL: empty
  nowa_wartosc   TEXT         NULL DEFAULT NULL,
  -- Where the record belonged when it was saved, so that a deleted record
  -- is still found by faculty, year and department.
  idWydzial      INT          NULL DEFAULT NULL,
  rok            INT          NULL DEFAULT NULL,   -- NULL for a user account
  idZaklad       INT          NULL DEFAULT NULL,
  opis           VARCHAR(300) NULL DEFAULT NULL,   -- the record's name then (course, person, login)
  PRIMARY KEY (idZmiana),
  KEY ix_historia_rekord (tabela, klucz, kiedy),
  KEY ix_historia_wydzial_rok (idWydzial, rok, kiedy),
  KEY ix_historia_kiedy (kiedy)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;
