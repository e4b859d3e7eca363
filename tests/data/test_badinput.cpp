// Hostile and borderline input typed into every editable field of the
// courses, staff and assignment records: each value is either stored
// exactly as read from the text, or refused with a message while nothing
// at all is written. Never a crash, a cut text or a changed number.
#include "data/DatabaseError.h"
#include "data/DatasetError.h"
#include "data/FieldText.h"
#include "data/FieldValue.h"
#include "data/TZEPMainDataModule.h"
#include "support/DatabaseTest.h"
#include "support/Fixtures.h"

#include <QLocale>

#include <cmath>

namespace {

// Every text is tried on every field, whatever its type. 32767 and 32768 lie on both sides of the
// signed 16-bit limit, and 2147483648 is one past the signed 32-bit one. "1,5" and "1.5" differ by
// the decimal mark of the locale, and the emoji and U+1D400 take two UTF-16 units.
const QString badTexts[] = {
    QString(), QStringLiteral("   "), QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("-1"),
    QStringLiteral("1,5"), QStringLiteral("1.5"), QStringLiteral("1e9"), QStringLiteral("32767"),
    QStringLiteral("32768"), QStringLiteral("2147483648"), QString(10000, u'x'),
    QStringLiteral("O'Brien \"Junior\""), QStringLiteral("C:\\temp\\'\\\\"),
    QStringLiteral("'; DROP TABLE przedmiot; --"), QStringLiteral("Zoë 😀 e\u0301 \U0001D400"),
    QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("nan"), QStringLiteral("-inf")};

// One editable record type: the table checked by SQL, and the dataset through which the edits go.
// The key must select a single row, the same one that is made current in the dataset, or the
// checks would look at the wrong row.
struct Chain {
    const char* table;
    const char* key; // the row edited: WHERE key
    // A pointer to member function, so the table of chains can be written without a dataset at
    // hand; the loop calls it on the data module.
    CachedDataset& (TZEPMainDataModule::*dataset)();
    QStringList fields; // typed into edits or grid cells (lookups and keys are chosen, not typed)
};

class BadInputTest : public DatabaseTest {
protected:
    QString fixture() const override { return smallFacultyFixture(); }

    // the whole row as the database holds it, to prove that nothing was written
    QString row(const char* table, const char* key)
    {
        // Hex digits make the comparison independent of collation and of character set conversion
        // on the connection, so a change of case or accent shows up. The three-argument arg
        // replaces in one pass, leaving any percent sign in the inserted column list alone.
        return db().scalar(QStringLiteral("SELECT HEX(CAST(JSON_OBJECT(%1) AS BINARY)) FROM %2 WHERE %3")
                               .arg(columnsAsJsonPairs(table), QString::fromLatin1(table), QString::fromLatin1(key)))
            .toString();
    }

    QString columnsAsJsonPairs(const char* table)
    {
        // Builds the arguments of JSON_OBJECT from the schema, so new columns are covered without
        // a change here: a column nazwa becomes 'nazwa', `nazwa`. The column named timestamp is
        // left out of the comparison.
        return db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT('''', COLUMN_NAME, ''', `', COLUMN_NAME, '`')) "
                                          "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                          "AND TABLE_NAME = '%1' AND COLUMN_NAME <> 'timestamp'")
                                   .arg(QString::fromLatin1(table)))
            .toString();
    }

    // Can be called before every round, since a dataset that is already active is left as it is.
    // The courses are opened first because the assignments depend on the current course. For the
    // courses chain, ds is that same dataset and the function returns at the second check.
    static void open(TZEPMainDataModule& dm, CachedDataset& ds, const char* table)
    {
        CachedDataset& courses = dm.ClientDataSetPrzedmiotyWylicz();
        if (!courses.isActive()) {
            courses.setParam(QStringLiteral("rok"), 2026);
            courses.setParam(QStringLiteral("semestr"), 0);
            courses.setParam(QStringLiteral("idWydzial"), 1);
            courses.open();
        }
        if (ds.isActive())
            return;
        // Wrapping in QByteArray compares the characters; == on two const char pointers would
        // compare addresses.
        if (QByteArray(table) == "osoba") {
            ds.setParam(QStringLiteral("rok"), 2026);
            ds.setParam(QStringLiteral("idWydzial"), 1);
        }
        ds.open();
        if (QByteArray(table) == "osoba_przedmiot")
            courses.locate(QStringLiteral("idPrzedmiot"), 1); // its lecturers follow the current course
        else if (QByteArray(table) == "osoba")
            ds.locate(QStringLiteral("idOsoba"), 1);
    }
};

TEST_F(BadInputTest, EveryTypedFieldStoresAValueExactlyOrRefusesItWritingNothing)
{
    // Polish uses the comma as decimal mark, which matters for "1,5" and "1.5". The default
    // applies to the whole process and stays set after this test.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    auto dm = std::make_unique<TZEPMainDataModule>(db().settings());
    const QStringList courseFields = [] {
        QStringList f{QStringLiteral("nazwa"), QStringLiteral("kod"), QStringLiteral("semestr"),
                      QStringLiteral("liczbaStudentow"), QStringLiteral("c_s"), QStringLiteral("l_s"),
                      QStringLiteral("p_s"), QStringLiteral("lk_s")};
        // Five prefixes times four suffixes add 20 names, from "w_liczbaGodzin" to "lk_ang1", to
        // the eight above.
        for (const char* form : {"w", "c", "l", "p", "lk"})
            for (const char* suffix : {"_liczbaGodzin", "_grupy", "_g", "_ang1"})
                f << QString::fromLatin1(form) + QString::fromLatin1(suffix);
        return f;
    }();
    const Chain chains[] = {
        {"przedmiot", "idPrzedmiot = 1", &TZEPMainDataModule::ClientDataSetPrzedmiotyWylicz, courseFields},
        {"osoba", "idOsoba = 1", &TZEPMainDataModule::ClientDataSetOsoby,
         {QStringLiteral("imie"), QStringLiteral("nazwisko"), QStringLiteral("pensum"), QStringLiteral("uwagi"),
          QStringLiteral("nieobecnosci_lato"), QStringLiteral("nieobecnosci_zima")}},
        {"osoba_przedmiot", "idPrzedmiot = 1 AND idOsoba = 1", &TZEPMainDataModule::ClientDataSetOsobaPrzedmiot,
         {QStringLiteral("w_g"), QStringLiteral("c_g"), QStringLiteral("p_g"), QStringLiteral("l_g"),
          QStringLiteral("l_lk")}},
    };
    // Each round that reaches its end raises one of the two: 28 + 6 + 5 fields times 19 texts make
    // 741 rounds.
    int stored = 0, refused = 0;
    for (const Chain& chain : chains) {
        CachedDataset& ds = (dm.get()->*chain.dataset)();
        for (const QString& name : chain.fields) {
            for (const QString& text : badTexts) {
                const std::string where = chain.table + std::string(".") + name.toStdString() + " <- \""
                                          + text.left(40).toStdString() + "\"";
                open(*dm, ds, chain.table);
                // Opening the courses does not choose a row, so the one named by the key is made
                // current here.
                if (QByteArray(chain.table) == "przedmiot")
                    ds.locate(QStringLiteral("idPrzedmiot"), 1);
                ASSERT_TRUE(ds.hasField(name)) << where;
                const FieldDef field = ds.field(name);
                // Taken anew in each round, because an earlier text may have been stored in this
                // very row.
                const QString before = row(chain.table, chain.key);
                QVariant value;
                QString message;
                // A refusal may come from reading the text, from the dataset or from the server,
                // and all of them count alike. An exception of another type is not caught and
                // fails the test.
                try {
                    value = fieldValueFromText(field, text);
                    ds.edit();
                    ds.setValue(name, value);
                    ds.post();
                    ds.applyUpdates(0);
                } catch (const DatasetError& e) {
                    message = e.message();
                } catch (const DatabaseError& e) {
                    message = e.message();
                }
                if (!message.isEmpty()) {
                    ++refused;
                    EXPECT_EQ(row(chain.table, chain.key), before) << where << ": refused, yet written";
                    EXPECT_FALSE(message.trimmed().isEmpty()) << where;
                    // The exception may have come before or after the post, so both the open edit
                    // and the pending changes are dropped. Otherwise the refused value would be
                    // carried into the next round.
                    ds.cancel();
                    ds.cancelUpdates();
                    continue;
                }
                ++stored;
                EXPECT_EQ(ds.changeCount(), 0) << where;
                // numbers read exactly (the text protocol prints FLOAT with six digits only)
                const QString column = QStringLiteral("`%1`").arg(name);
                const QVariant back = db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                      .arg(field.isNumeric() ? QStringLiteral("CAST(%1 AS DOUBLE)").arg(column) : column,
                                                           QString::fromLatin1(chain.table), QString::fromLatin1(chain.key)));
                // Asks the server for the column type, since the dataset's field may be wider than
                // a FLOAT column, and an exact comparison as double would then fail on rounding
                // alone.
                const bool singleColumn = db().scalar(QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE "
                                                                     "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1' AND COLUMN_NAME = '%2'")
                                                          .arg(QString::fromLatin1(chain.table), name)).toString() == QLatin1String("float");
                // A null value must come back as SQL NULL, and not as 0 or an empty string.
                if (isNullValue(value)) {
                    EXPECT_TRUE(back.isNull()) << where << ": stored " << back.toString().toStdString();
                } else if (field.type == FieldType::String) {
                    EXPECT_EQ(back.toString(), value.toString()) << where << ": text changed on its way";
                } else if (field.type == FieldType::Single || singleColumn) {
                    EXPECT_EQ(float(back.toDouble()), float(value.toDouble())) << where; // a FLOAT column holds single precision
                } else {
                    EXPECT_EQ(back.toDouble(), value.toDouble()) << where;
                }
                // and shown again as the user typed it, up to the number format
                if (field.type == FieldType::String) {
                    // QString treats null and empty as equal, so an empty text shown for a null
                    // value passes. Numbers are left out because their display may differ from
                    // what was typed.
                    EXPECT_EQ(fieldText(field, ds.value(name)), text) << where;
                }
            }
        }
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot")).toInt(), 3); // no statement was injected
    // Both outcomes must occur, or the loop could pass by refusing everything or by accepting
    // everything.
    EXPECT_GT(stored, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
