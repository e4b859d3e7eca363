/*
 * Supplies SQL text for database tests and leaves running it to the caller. One function returns a
 * fixed set of INSERT statements, the other reads a table definition from the source tree at each
 * call.
 */
#include "support/Fixtures.h"

#include "support/ScratchDatabase.h"

#include <QFile>

#include <stdexcept>

QString smallFacultyFixture()
{
    // The rows refer to one another by literal keys, and a referenced row is inserted before the
    // rows that use it. Title keys 1, 3 and 4 and position keys 1 and 3 have gaps, so code that
    // mistakes a place in a list for a key meets a different row or none.
    return QStringLiteral(R"(
INSERT INTO wydzial (idWydzial, opis, skrot) VALUES (1, 'Wydział Elektryczny', 'WE'), (2, 'Wydział Mechaniczny', 'WM');
INSERT INTO zaklad (idZaklad, opis, idWydzial) VALUES (1, 'Zakład Sieci', 1), (2, 'Zakład Układów Łączności', 1), (3, 'Zakład Obróbki', 2);
INSERT INTO tytul (idTytul, opis) VALUES (1, 'prof. dr hab.'), (3, 'dr'), (4, 'mgr');
INSERT INTO stanowisko (idStanowisko, opis, pensum, kolejnosc) VALUES (1, 'profesor', 210, 1), (3, 'adiunkt', 240, 3);
INSERT INTO rodzaj_studiow (kod, opis, opisRMW, procentKH) VALUES ('s', 'stacjonarne', 'Studia stacjonarne', 1.00);
INSERT INTO zestaw_wspolczynnikow (idzestaw_wspolczynnikow, obowiazuje_do, ang1, ang2, sobota, niedziela, dojazd, po21)
  VALUES (1, NULL, 1.5, 1.5, 1.5, 1.5, 1.2, 1.3);
INSERT INTO users (idUser, username, password, password_hash, idWydzial, idZaklad, idZespol, rola)
  VALUES (1, 'ala', 'tajne', '', 1, 1, NULL, 1),
         (2, 'ola', '', '$y$j9T$abcdefghijklmnopqrstu.$0123456789012345678901234567890123456789012', 1, 2, 5, 2);
INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, wydzial_dla, stopien,
  idZaklad, idUser, rok, letnizimowy, w_liczbaGodzin, w_grupy, w_g)
  VALUES (1, 'E-1', 's', 'Elektrotechnika', 1, 1, 120, 1, 1, 1, 1, 2026, 0, 30, 1, 30),
         (2, 'M-2', 's', 'Mechanika płynów', 1, 3, 40, 99, 1, 2, 1, 2026, 0, 15, 2, 30),
         (3, 'F-3', 's', 'Fizyka', 1, 2, 60, 1, 1, 1, 1, 2026, 1, 30, 1, 30);
INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok)
  VALUES (1, 'Jan', 'Kowalski', 240, 1, 1, 3, 3, 1, '2026'), (2, 'Łucja', 'Źdźbło', 210, 2, 1, 1, 1, 1, '2026');
INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, c_g, p_g, l_g, l_lk, wydzial) VALUES (1, 1, 30, 0, 0, 0, 0, '1');
)");
}

QString historyTableSql()
{
    QFile file(ScratchDatabase::sourcePath(QStringLiteral("db/history.sql")));
    // Throws rather than returning an empty text, with which a test would go on without the table
    // and fail somewhere less clear.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read db/history.sql");
    return QString::fromUtf8(file.readAll());
}
