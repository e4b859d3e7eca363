/*
 * Checks that refusalText turns a database server's refusal into a Polish sentence for the user.
 * Each table row supplies an error code and server text, which go in as a DatabaseError along with
 * a shared field list; the result is then split at its first line break and both parts are
 * compared.
 */
#include "data/DatabaseError.h"
#include "data/RefusalText.h"

#include <gtest/gtest.h>

namespace {

// Captions go through UTF-8 because they hold Polish letters and an en dash; column names here are
// plain ASCII, so Latin-1 is enough.
FieldDef captioned(const char* name, const char* caption)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.caption = QString::fromUtf8(caption);
    return f;
}

TEST(RefusalText, NamesTheFieldByItsCaptionInPolishWithTheServersTextBelow)
{
    // "opis" is left out on purpose: with no caption to find, its 1406 case expects the bare
    // column name in the sentence.
    const QList<FieldDef> fields = {captioned("nazwa", "Nazwa"), captioned("w_g", "Wykłady – godziny razem"),
                                    captioned("idZaklad", "Zakład")};
    const struct {
        // Selects the sentence, while the field comes from the server's text: both 1406 rows share
        // their wording but name „Nazwa” and „opis”.
        int code;
        const char* server;
        const char* polish; // the first line
    } cases[] = {
        {1406, "Data too long for column 'nazwa' at row 1", "Tekst w polu „Nazwa” jest za długi. Skróć go i zapisz ponownie."},
        {1264, "Out of range value for column 'w_g' at row 1",
         "Liczba w polu „Wykłady – godziny razem” jest poza dozwolonym zakresem. Popraw ją i zapisz ponownie."},
        // MariaDB names the column with its database and table
        {1366, "Incorrect string value: '\\xF0\\x9F\\x98\\x80' for column `zep3`.`przedmiot`.`nazwa` at row 1",
         "Pole „Nazwa” zawiera wartość lub znaki, których baza danych nie przyjmuje. Popraw je i zapisz ponownie."},
        {1048, "Column 'nazwa' cannot be null", "Pole „Nazwa” musi mieć wartość. Uzupełnij je i zapisz ponownie."},
        {1452, "Cannot add or update a child row: a foreign key constraint fails (`zep3`.`przedmiot`, CONSTRAINT `fk` "
               "FOREIGN KEY (`idZaklad`) REFERENCES `zaklad` (`idZaklad`))",
         "Wartość wybrana w polu „Zakład” nie istnieje w bazie danych. Wybierz inną i zapisz ponownie."},
        {1062, "Duplicate entry '12-2' for key 'PRIMARY'",
         "Taki wpis już istnieje w bazie danych. Popraw dane tak, by się nie powtarzały, i zapisz ponownie."},
        {1406, "Data too long for column 'opis' at row 1", "Tekst w polu „opis” jest za długi. Skróć go i zapisz ponownie."},
        {1644, "Odmowa serwera", "Baza danych odmówiła zapisu tej zmiany."},
    };
    for (const auto& c : cases) {
        const QString text = refusalText(DatabaseError(QString::fromUtf8(c.server), c.code), fields);
        EXPECT_EQ(text.section(u'\n', 0, 0), QString::fromUtf8(c.polish)) << c.server;
        // Takes everything after the first line break, so any extra line around the server's text
        // fails too.
        EXPECT_EQ(text.section(u'\n', 1), QString::fromUtf8(c.server));
    }
    // the program's own messages are Polish already and pass unchanged
    const QString own = QStringLiteral("Nie zapisano zmian: rekord został usunięty.");
    // No code is given here, and comparing the whole text also proves that nothing is appended
    // below.
    EXPECT_EQ(refusalText(DatabaseError(own), fields), own);
}

} // namespace
