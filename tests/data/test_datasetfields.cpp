// The fields of a dataset: settings laid over the columns, values brought to
// a field's type, and what a column cannot hold refused with its message.
#include "data/CalcRow.h"
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/DatasetError.h"
#include "data/DatasetFields.h"
#include "data/SqlDatasetProvider.h"
#include "support/DatabaseTest.h"

namespace {

// Checks how DatasetFields turns column definitions and settings into fields, and how those fields
// convert, check and calculate values. Settings and calculated fields are given first, build()
// combines them with the columns, and the value calls then work by field position. The first test
// takes its columns from a real table and tries the same values on the server. The others need no
// database and build their columns with this helper, which sets just a name and a type and leaves
// the rest at its defaults.
FieldDef column(const char* name, FieldType type)
{
    FieldDef f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    return f;
}

// The message a call refuses with; empty when it is not refused.
template <typename F> QString refusal(F f)
{
    // Only a DatasetError is turned into a message, so a database error inside the call is not
    // mistaken for a refusal by the fields.
    try {
        f();
    } catch (const DatasetError& e) {
        return e.message();
    }
    return {};
}

class DatasetFieldsTest : public DatabaseTest {
protected:
    QString fixture() const override
    {
        // The limits in the cases follow from these types: five characters, -128 to 127, 0 to
        // 65535, and for DECIMAL(5,2) three digits before the point and two after, so 999.99 at
        // most. The columns are nullable, so a row can be inserted with one of them alone.
        return QStringLiteral("CREATE TABLE pole (id INT AUTO_INCREMENT PRIMARY KEY, kod VARCHAR(5) NULL, "
                              "maly TINYINT NULL, dodatni SMALLINT UNSIGNED NULL, kwota DECIMAL(5,2) NULL, "
                              "stale INT NULL);");
    }
};

// What the checks let through is what the server stores, and what they
// refuse the server would refuse too: the limits come from the real columns.
TEST_F(DatasetFieldsTest, ValuesPutIntoRealColumnsAreTypedOrRefusedAsTheServerWould)
{
    DatabaseConnection c(db().settings());
    WriteRules rules;
    rules.table = QStringLiteral("pole");
    SqlDatasetProvider provider(c, QStringLiteral("SELECT * FROM pole"), rules);
    DatasetFields fields(QStringLiteral("pola"));
    // The name differs in case from the column, as does the caption's below, so both must be
    // matched without regard to case.
    fields.setReadOnly({QStringLiteral("STALE")});
    fields.setCaptions({{QStringLiteral("Kwota"), QStringLiteral("Kwota zaliczki")}});
    // The table is still empty; the read is done for the column descriptions that come with the
    // result.
    fields.build(provider.read({}).fields);

    struct Case {
        const char* field;
        QVariant value;
        QVariant stored; // as typed; invalid when refused
        const char* message; // the refusal, or nullptr
        bool serverChecks = true; // the server would take the value itself
    };
    // The values sit on both sides of each limit: 127 fits a TINYINT and 128 does not. Text with
    // blanks around a number is accepted as that number. The messages use the caption where one is
    // set and write decimals with a comma.
    const Case cases[] = {
        {"kod", QStringLiteral("abcde"), QStringLiteral("abcde"), nullptr},
        // characters, not UTF-16 units: an emoji is one character of the column
        {"kod", QStringLiteral("ab😀de"), QStringLiteral("ab😀de"), nullptr},
        {"kod", QStringLiteral("abcdef"), {}, "Tekst w polu „kod” może mieć najwyżej 5 znaków."},
        {"kod", QVariant(), QVariant(), nullptr},
        {"maly", QStringLiteral(" 127 "), qlonglong(127), nullptr},
        {"maly", -128, qlonglong(-128), nullptr},
        {"maly", 128, {}, "Liczba w polu „maly” musi być od -128 do 127."},
        {"dodatni", 65535, qlonglong(65535), nullptr},
        {"dodatni", -1, {}, "Liczba w polu „dodatni” musi być od 0 do 65535."},
        {"kwota", QStringLiteral("-999.99"), -999.99, nullptr},
        {"kwota", 1000, {}, "Liczba w polu „Kwota zaliczki” musi być od -999,99 do 999,99."},
        {"maly", QStringLiteral("12a"), {}, "„12a” nie jest prawidłową liczbą całkowitą.", false},
        {"stale", 1, {}, "Pola „stale” nie można zmieniać.", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.field) + " ← " + k.value.toString().toStdString());
        const int i = fields.indexOf(QString::fromUtf8(k.field));
        QVariant typed;
        // The value is converted first and the converted value is then measured against the
        // column. Either call may refuse, and if the conversion does, the second is not reached.
        const QString message = refusal([&] {
            typed = fields.typed(i, k.value);
            fields.checkFits(i, typed);
        });
        EXPECT_EQ(message, k.message ? QString::fromUtf8(k.message) : QString());
        if (!k.message) {
            EXPECT_EQ(typed, k.stored);
            // QVariant compares numbers of different types by value, so an int 127 would equal a
            // qlonglong 127; the type has to be compared separately.
            EXPECT_EQ(typed.typeId(), k.stored.typeId());
        }
        // These refusals are the dataset's own and have no counterpart on the server: to it, for
        // example, stale is an ordinary writable column.
        if (!k.serverChecks)
            continue;
        bool serverTook = true;
        try {
            // An accepted value is sent as converted, a refused one as it was given. The server's
            // answer can then be compared with the fields' own in both directions.
            c.insert(QStringLiteral("INSERT INTO pole (%1) VALUES (:v)").arg(QString::fromUtf8(k.field)),
                     {{QStringLiteral("v"), k.message ? k.value : typed}});
        } catch (const DatabaseError&) {
            serverTook = false;
        }
        EXPECT_EQ(serverTook, k.message == nullptr);
    }
}

TEST(DatasetFieldsBuildTest, SettingsAreLaidOverTheColumnsInAnyCaseAndCalculatedFieldsFollow)
{
    DatasetFields fields(QStringLiteral("osoby"));
    // The settings come before the columns are known, so they are kept by name and take effect in
    // build().
    fields.setRequired({QStringLiteral("NAZWISKO")});
    fields.setReadOnly({QStringLiteral("id")});
    fields.setHidden({QStringLiteral("Haslo")});
    fields.setEmptyTextAllowed({QStringLiteral("haslo")});
    fields.setCaptions({{QStringLiteral("NAZWISKO"), QStringLiteral("Nazwisko osoby")}});
    // The calculated field is added before build() but must come after the three columns, at index
    // 3.
    fields.addCalculated(column("etykieta", FieldType::String));
    fields.build({column("id", FieldType::Integer), column("nazwisko", FieldType::String),
                  column("haslo", FieldType::String)});

    struct Case {
        const char* name; // as asked, in any case
        int index;
        bool required, readOnly, hidden, allowsEmptyText, calculated;
        const char* shownAs;
    };
    const Case cases[] = {
        {"ID", 0, false, true, false, false, false, "id"},
        {"Nazwisko", 1, true, false, false, false, false, "Nazwisko osoby"},
        {"haslo", 2, false, false, true, true, false, "haslo"},
        {"ETYKIETA", 3, false, false, false, false, true, "etykieta"},
    };
    // Stops the test here if the count is wrong, before fields are read by position.
    ASSERT_EQ(fields.size(), 4);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // find() answers a position or -1, while indexOf() throws for a missing name, so the
        // position is asserted before indexOf() is used.
        ASSERT_EQ(fields.find(QString::fromUtf8(k.name)), k.index);
        const FieldDef& f = fields.at(fields.indexOf(QString::fromUtf8(k.name)));
        EXPECT_EQ(f.required, k.required);
        EXPECT_EQ(f.readOnly, k.readOnly);
        EXPECT_EQ(f.hidden, k.hidden);
        EXPECT_EQ(f.allowsEmptyText, k.allowsEmptyText);
        EXPECT_EQ(f.calculated, k.calculated);
        // Without a caption the column's own name is shown, in the column's case: asking for "ID"
        // still gives "id".
        EXPECT_EQ(f.displayName(), QString::fromUtf8(k.shownAs));
    }
    EXPECT_EQ(fields.find(QStringLiteral("brak")), -1);
    EXPECT_EQ(refusal([&] { fields.indexOf(QStringLiteral("brak")); }), QStringLiteral("Zbiór osoby nie ma pola „brak”."));

    // built again over other columns (another statement), nothing of the old names is left
    fields.build({column("kod", FieldType::String)});
    // A second build replaces the columns but keeps the calculated field, which moves from index 3
    // to 1 behind the single new column.
    EXPECT_EQ(fields.find(QStringLiteral("nazwisko")), -1);
    EXPECT_EQ(fields.find(QStringLiteral("etykieta")), 1);
    fields.clear();
    EXPECT_TRUE(fields.isEmpty());
    EXPECT_EQ(fields.find(QStringLiteral("kod")), -1);
}

TEST(DatasetFieldsRequiredTest, ARequiredFieldRefusesNullAndBlankTextUnlessItMayHoldAnEmptyText)
{
    struct Case {
        const char* what;
        FieldType type;
        bool allowsEmptyText;
        bool calculated;
        QVariant value;
        bool refused;
    };
    // A null and an empty text are different values here. Allowing empty text lets the second
    // through but not the first, and a zero counts as a value.
    const Case cases[] = {
        {"a text", FieldType::String, false, false, QStringLiteral("x"), false},
        {"no text", FieldType::String, false, false, QVariant(), true},
        {"an empty text", FieldType::String, false, false, QStringLiteral(""), true},
        {"blanks only", FieldType::String, false, false, QStringLiteral(" \t "), true},
        {"an empty text where one may stand", FieldType::String, true, false, QStringLiteral(""), false},
        {"no text even where an empty one may stand", FieldType::String, true, false, QVariant(), true},
        {"zero", FieldType::Integer, false, false, qlonglong(0), false},
        {"no number", FieldType::Integer, false, false, QVariant(), true},
        {"a calculated field is never asked for", FieldType::String, false, true, QVariant(), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DatasetFields fields(QStringLiteral("t"));
        fields.setRequired({QStringLiteral("pole")});
        fields.setCaptions({{QStringLiteral("pole"), QStringLiteral("Kod przedmiotu")}});
        if (k.allowsEmptyText)
            fields.setEmptyTextAllowed({QStringLiteral("pole")});
        FieldDef f = column("pole", k.type);
        if (k.calculated)
            fields.addCalculated(f);
        // A calculated field comes in through addCalculated() and the column list stays empty.
        // Either way there is exactly one field, at index 0.
        fields.build(k.calculated ? QList<FieldDef>{} : QList<FieldDef>{f});
        // The row is given as values in field order, so one field needs one value.
        const QString message = refusal([&] { fields.checkRequired({k.value}); });
        EXPECT_EQ(message, k.refused ? QStringLiteral("Pole „Kod przedmiotu” musi mieć wartość.") : QString());
    }
}

TEST(DatasetFieldsCalculatedTest, ARowIsReadInTheFieldTypesAndItsCalculatedFieldsComputedFromNull)
{
    DatasetFields fields(QStringLiteral("t"));
    fields.addCalculated(column("razem", FieldType::Integer));
    int calls = 0;
    // The handler counts its runs so that the test can tell how often a row was calculated.
    fields.setOnCalcFields([&calls](CalcRow& row) {
        ++calls;
        // a value left from an earlier calculation must not leak into this one
        const qlonglong before = row.value(QStringLiteral("razem")).isValid() ? 1000 : 0;
        // An old result still visible to the handler would add 1000, so a leak shows up as a sum
        // far too large.
        row.setValue(QStringLiteral("razem"), before + row.value(QStringLiteral("a")).toLongLong()
                                                  + row.value(QStringLiteral("b")).toLongLong());
    });
    fields.build({column("a", FieldType::Integer), column("b", FieldType::Integer), column("t", FieldType::String)});

    // Three stored values become a row of four: "2" and 3.0 are read as integers, 7 as text, and
    // the calculated field is appended as 2 + 3 = 5.
    QVector<QVariant> row = fields.readRow({QStringLiteral("2"), 3.0, 7});
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(row[1].typeId(), QMetaType::LongLong);
    EXPECT_EQ(row[2], QStringLiteral("7"));
    EXPECT_EQ(row[3], qlonglong(5));
    row[0] = qlonglong(10);
    // Changing row[0] directly leaves the old 5 in place until this call. The result must be 10 +
    // 3 = 13; had the 5 been visible to the handler, it would be 1013.
    fields.calculate(row);
    EXPECT_EQ(row[3], qlonglong(13));
    // One run came from readRow() and one from calculate().
    EXPECT_EQ(calls, 2);

    // rows differ only in what is stored, never in what is calculated
    QVector<QVariant> other = row;
    // Only the calculated value differs at this point, 99 against 13, so the rows must still count
    // as equal; the change to the stored text below makes them differ.
    other[3] = qlonglong(99);
    EXPECT_FALSE(fields.differ(row, other));
    other[2] = QStringLiteral("8");
    EXPECT_TRUE(fields.differ(row, other));

    // a handler may write calculated fields only
    fields.setOnCalcFields([](CalcRow& r) { r.setValue(QStringLiteral("a"), 1); });
    // The refusal is raised inside the handler and must pass out through calculate() to the
    // caller.
    EXPECT_EQ(refusal([&] { fields.calculate(row); }), QStringLiteral("Pole „a” nie jest polem wyliczanym."));
}

} // namespace
