-- ZEP3 database schema (MariaDB 10.11, also valid for MySQL 8).
--
-- Load into an existing, empty, selected database:
--     mariadb zep3 < db/schema.sql
-- The program never creates or alters tables; it only reads and writes rows.
--
-- Every table uses utf8mb4 with the Polish collation, so that names sort
-- and compare the Polish way (a table declared without COLLATE would get
-- utf8mb4_general_ci whatever the database default is).
--
-- Columns the program never writes have server defaults, so that its
-- inserts, which leave them out, succeed in strict SQL mode.
--
-- There are no foreign keys on purpose: deleting a course or a person
-- removes only that row, and its assignments in osoba_przedmiot may stay
-- behind; every report inner-joins assignments to existing courses and
-- persons, so orphaned assignments are simply never counted.

SET NAMES utf8mb4;

-- ---------------------------------------------------------------------------
-- Accounts
-- ---------------------------------------------------------------------------

-- One row per login. A new account may carry its password as plain text in
-- `password` with an empty `password_hash`; the first successful login
-- replaces it by a salted hash and empties `password`.
CREATE TABLE users (
  idUser           INT          NOT NULL AUTO_INCREMENT,
  username         VARCHAR(100) NOT NULL,
  `password`       VARCHAR(100) NOT NULL DEFAULT '',
  `timestamp`      TIMESTAMP    NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  active           TINYINT      NULL DEFAULT 1,
  idWydzial        INT          NULL DEFAULT NULL,
  idInstytut       INT          NULL DEFAULT NULL,
  idZaklad         INT          NULL DEFAULT NULL,
  idZespol         INT          NULL DEFAULT NULL,
  rola             INT          NULL DEFAULT NULL,   -- 1 or less: whole faculty; above 1: own department only
  password_hash    VARCHAR(100) NULL DEFAULT NULL,
  raport           INT          NULL DEFAULT NULL,
  last_login       VARCHAR(50)  NULL DEFAULT NULL,
  wersja_programu  VARCHAR(50)  NULL DEFAULT NULL,
  PRIMARY KEY (idUser),
  UNIQUE KEY uq_users_username (username)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- ---------------------------------------------------------------------------
-- Dictionaries (maintained directly in the database)
-- ---------------------------------------------------------------------------

CREATE TABLE wydzial (
  idWydzial    SMALLINT     NOT NULL,
  opis         VARCHAR(100) NOT NULL,
  skrot        VARCHAR(20)  NOT NULL,
  active       TINYINT      NOT NULL DEFAULT 1,
  opis_krotka  VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (idWydzial)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

CREATE TABLE zaklad (
  idZaklad   INT          NOT NULL,
  opis       VARCHAR(300) NOT NULL,
  wydzial    VARCHAR(100) NOT NULL DEFAULT '',   -- faculty name as text, informational only
  idWydzial  INT          NOT NULL,
  PRIMARY KEY (idZaklad),
  KEY ix_zaklad_wydzial (idWydzial)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Title numbers are fixed by the contract reports:
-- 1 professor, 2 habilitated doctor, 3 doctor, 4-6 higher education,
-- 7 no higher education.
CREATE TABLE tytul (
  idTytul  INT         NOT NULL,
  opis     VARCHAR(20) NOT NULL,
  PRIMARY KEY (idTytul)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Position numbers are fixed by the reports (pay order sections, contract
-- positions 9, 10, 13, 14, 15, staff categories of the "Część D" statement).
-- `pensum` is the default yearly teaching duty copied to a new person.
CREATE TABLE stanowisko (
  idStanowisko  INT          NOT NULL,
  opis          VARCHAR(100) NULL DEFAULT NULL,
  pensum        DOUBLE       NULL DEFAULT 0,
  kolejnosc     INT          NULL DEFAULT 0,
  PRIMARY KEY (idStanowisko)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Kinds of studies: s, a, d, us, ur, nsw, nsz. `procentKH` is the default
-- multiplier of the base hourly rate in inter-faculty settlements
-- (a fraction: 1.00 pays the base rate).
CREATE TABLE rodzaj_studiow (
  kod        CHAR(3)      NOT NULL,
  opis       VARCHAR(100) NULL DEFAULT NULL,
  opisRMW    VARCHAR(100) NULL DEFAULT NULL,
  procentKH  DECIMAL(6,2) NULL DEFAULT NULL,
  PRIMARY KEY (kod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Pay coefficient sets. The set in force is the one with no end date
-- (`obowiazuje_do` NULL); when several qualify the highest id wins.
CREATE TABLE zestaw_wspolczynnikow (
  idzestaw_wspolczynnikow  INT      NOT NULL,
  obowiazuje_do            DATETIME NULL DEFAULT NULL,
  ang1                     FLOAT    NULL DEFAULT NULL,
  ang2                     FLOAT    NULL DEFAULT NULL,
  sobota                   FLOAT    NULL DEFAULT NULL,
  niedziela                FLOAT    NULL DEFAULT NULL,
  dojazd                   FLOAT    NULL DEFAULT NULL,
  po21                     FLOAT    NULL DEFAULT NULL,
  PRIMARY KEY (idzestaw_wspolczynnikow)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- ---------------------------------------------------------------------------
-- Working tables
-- ---------------------------------------------------------------------------

-- Courses: one row per course of a faculty in one academic year (`rok`, its
-- first calendar year) and semester (`letnizimowy`: 0 winter, 1 summer).
-- Per form of classes (w lectures, c tutorials, l laboratories, p projects,
-- lk computer classes): hours per group, groups, total hours
-- (hours x groups), the combined pay coefficient and the condition marks
-- it is computed from. Totals and coefficients are computed by the client.
CREATE TABLE przedmiot (
  idPrzedmiot                  INT          NOT NULL AUTO_INCREMENT,
  `timestamp`                  TIMESTAMP    NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  kod                          VARCHAR(100) NOT NULL,
  rodzaj                       CHAR(3)      NOT NULL,
  nazwa                        VARCHAR(200) NOT NULL,
  idWydzial                    INT          NOT NULL,              -- faculty that teaches and keeps the course
  semestr                      INT          NOT NULL,              -- semester of the study programme, 1-10
  liczbaStudentow              INT          NOT NULL,
  wydzial_dla                  INT          NOT NULL DEFAULT 0,    -- faculty taught for; 0 when none was chosen
  kierunek                     INT          NULL DEFAULT NULL,     -- field of study, maintained outside the program
  stopien                      INT          NOT NULL,              -- 1 first cycle, 2 second cycle
  przelicznik_liczbaStudentow  INT          NOT NULL DEFAULT 0,
  idZaklad                     INT          NOT NULL,
  idUser                       INT          NOT NULL,
  rok                          INT          NOT NULL,
  letnizimowy                  TINYINT      NOT NULL,
  wsp_kosztochlonnosc          VARCHAR(7)   NOT NULL DEFAULT '1',
  c_s                          INT          NOT NULL DEFAULT 0,    -- group sizes
  l_s                          INT          NOT NULL DEFAULT 0,
  p_s                          INT          NOT NULL DEFAULT 0,
  lk_s                         INT          NOT NULL DEFAULT 0,

  w_liczbaGodzin               INT          NOT NULL DEFAULT 0,
  w_grupy                      INT          NOT NULL DEFAULT 0,
  w_g                          INT          NOT NULL DEFAULT 0,
  wsp_w                        FLOAT        NULL DEFAULT 1,
  w_sobota                     FLOAT        NULL DEFAULT 0,
  w_niedziela                  FLOAT        NULL DEFAULT 0,
  w_dojazd                     FLOAT        NULL DEFAULT 0,
  w_po21                       FLOAT        NULL DEFAULT 0,
  w_ang1                       FLOAT        NULL DEFAULT 0,
  w_ang2                       FLOAT        NULL DEFAULT 0,

  c_liczbaGodzin               INT          NOT NULL DEFAULT 0,
  c_grupy                      INT          NOT NULL DEFAULT 0,
  c_g                          INT          NOT NULL DEFAULT 0,
  wsp_c                        FLOAT        NULL DEFAULT 1,
  c_sobota                     FLOAT        NULL DEFAULT 0,
  c_niedziela                  FLOAT        NULL DEFAULT 0,
  c_dojazd                     FLOAT        NULL DEFAULT 0,
  c_po21                       FLOAT        NULL DEFAULT 0,
  c_ang1                       FLOAT        NULL DEFAULT 0,
  c_ang2                       FLOAT        NULL DEFAULT 0,

  l_liczbaGodzin               INT          NOT NULL DEFAULT 0,
  l_grupy                      INT          NOT NULL DEFAULT 0,
  l_g                          INT          NOT NULL DEFAULT 0,
  wsp_l                        FLOAT        NULL DEFAULT 1,
  l_sobota                     FLOAT        NULL DEFAULT 0,
  l_niedziela                  FLOAT        NULL DEFAULT 0,
  l_dojazd                     FLOAT        NULL DEFAULT 0,
  l_po21                       FLOAT        NULL DEFAULT 0,
  l_ang1                       FLOAT        NULL DEFAULT 0,
  l_ang2                       FLOAT        NULL DEFAULT 0,

  p_liczbaGodzin               INT          NOT NULL DEFAULT 0,
  p_grupy                      INT          NOT NULL DEFAULT 0,
  p_g                          INT          NOT NULL DEFAULT 0,
  wsp_p                        FLOAT        NULL DEFAULT 1,
  p_sobota                     FLOAT        NULL DEFAULT 0,
  p_niedziela                  FLOAT        NULL DEFAULT 0,
  p_dojazd                     FLOAT        NULL DEFAULT 0,
  p_po21                       FLOAT        NULL DEFAULT 0,
  p_ang1                       FLOAT        NULL DEFAULT 0,
  p_ang2                       FLOAT        NULL DEFAULT 0,

  lk_liczbaGodzin              INT          NULL DEFAULT 0,
  lk_grupy                     INT          NOT NULL DEFAULT 0,
  lk_g                         INT          NOT NULL DEFAULT 0,
  wsp_lk                       FLOAT        NULL DEFAULT 1,
  lk_sobota                    FLOAT        NULL DEFAULT 0,
  lk_niedziela                 FLOAT        NULL DEFAULT 0,
  lk_dojazd                    FLOAT        NULL DEFAULT 0,
  lk_po21                      FLOAT        NULL DEFAULT 0,
  lk_ang1                      FLOAT        NULL DEFAULT 0,
  lk_ang2                      FLOAT        NULL DEFAULT 0,

  -- Carried for other tools; the program never reads or writes them.
  instytut_dla                 INT          NULL DEFAULT NULL,
  zaklad_dla                   INT          NULL DEFAULT NULL,
  zespol_dla                   INT          NULL DEFAULT NULL,
  idPrzelicznik                INT          NOT NULL DEFAULT 0,

  PRIMARY KEY (idPrzedmiot),
  KEY ix_przedmiot_wydzial_rok_sem (idWydzial, rok, letnizimowy),
  KEY ix_przedmiot_wydzial_dla (wydzial_dla)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Staff members: one row per person per academic year. `rok` is the year
-- as 4 digits of text; queries compare it as text, so that
-- ix_osoba_wydzial_rok serves the year too (docs/indexes.md). Absence and irregular hours are credited per
-- semester; NULL means not recorded.
CREATE TABLE osoba (
  idOsoba            INT          NOT NULL AUTO_INCREMENT,
  imie               VARCHAR(100) NOT NULL,
  nazwisko           VARCHAR(100) NOT NULL,
  pensum             DOUBLE       NOT NULL DEFAULT 0,
  nieobecnosci       INT          NULL DEFAULT 0,
  uwagi              VARCHAR(300) NULL DEFAULT NULL,
  idZaklad           INT          NOT NULL,
  idWydzial          INT          NOT NULL,
  stanowisko         INT          NOT NULL,
  tytul              INT          NOT NULL,
  idUser             INT          NOT NULL,
  nieobecnosci_lato  INT          NULL DEFAULT NULL,
  nieobecnosci_zima  INT          NULL DEFAULT NULL,
  rok                VARCHAR(4)   NULL DEFAULT NULL,
  `timestamp`        TIMESTAMP    NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  nieregularne_lato  INT          NULL DEFAULT 0,
  nieregularne_zima  INT          NULL DEFAULT 0,
  PRIMARY KEY (idOsoba),
  KEY ix_osoba_wydzial_rok (idWydzial, rok)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Teaching assignments: hours a person teaches per form of a course
-- (`l_lk` holds the computer-class hours). Empty hours stay NULL.
-- `wydzial` is the faculty number of the user who made the assignment.
CREATE TABLE osoba_przedmiot (
  idPrzedmiot  INT         NOT NULL,
  idOsoba      INT         NOT NULL,
  w_g          SMALLINT    NULL DEFAULT NULL,
  c_g          SMALLINT    NULL DEFAULT NULL,
  p_g          SMALLINT    NULL DEFAULT NULL,
  l_g          SMALLINT    NULL DEFAULT NULL,
  l_lk         SMALLINT    NULL DEFAULT NULL,
  wydzial      VARCHAR(10) NOT NULL,
  `timestamp`  TIMESTAMP   NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (idPrzedmiot, idOsoba),
  KEY ix_osoba_przedmiot_osoba (idOsoba)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- ---------------------------------------------------------------------------
-- Report tables (read by the reports only)
-- ---------------------------------------------------------------------------

-- Base hourly rate of an academic year; reports use 357 where it is missing.
CREATE TABLE stawki (
  rok     INT   NOT NULL,
  khBaza  FLOAT NULL DEFAULT NULL,
  PRIMARY KEY (rok)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Multiplier of the base rate for a kind of studies in a year; overrides
-- rodzaj_studiow.procentKH.
CREATE TABLE stawkiRodzaje (
  rok      INT          NOT NULL,
  rodzaj   CHAR(3)      NOT NULL,
  procent  DECIMAL(6,2) NULL DEFAULT NULL,
  PRIMARY KEY (rok, rodzaj)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Staff categories of the "Część B" and "Część D" statements. A (title,
-- position) pair without a row here is left out of those statements.
-- `level1` numbers the category (the order of the category rows); `level2`
-- is the block it is totalled in: 2 academic teachers, 3 other staff of the
-- university, 4 civil-law contracts.
CREATE TABLE reportDlogicB (
  idTytul       INT NOT NULL,
  idStanowisko  INT NOT NULL,
  level1        INT NULL DEFAULT NULL,
  level2        INT NULL DEFAULT NULL,
  PRIMARY KEY (idTytul, idStanowisko)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;

-- Fixed lines (kind of studies, level) of the commissioned classes
-- settlement; each is printed even when no course matches it.
CREATE TABLE reportZestZbiorLogic (
  rodzaj   VARCHAR(45) NOT NULL,
  stopien  VARCHAR(45) NOT NULL,
  PRIMARY KEY (rodzaj, stopien)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;
