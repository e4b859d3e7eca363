// A dataset's select is read with its own parameters and, for a detail, the
// master's value bound over them; its changes go to the same provider.
#include "data/DatabaseConnection.h"
#include "data/DatasetError.h"
#include "data/DatasetSource.h"
#include "data/SqlDatasetProvider.h"
#include "support/DatabaseTest.h"

namespace {

// Reads a small table through a DatasetSource backed by a real SQL provider and compares the ids
// that come back. One test varies the source's own parameters and the values passed to a single
// read. The other calls read and apply with no provider set, then sets one and goes through read,
// apply and read again. In that sequence the fields returned by the read are handed to apply along
// with the changes.
class DatasetSourceTest : public DatabaseTest {
protected:
    QString fixture() const override
    {
        return QStringLiteral("CREATE TABLE s (id INT PRIMARY KEY, grp INT NOT NULL, nazwa VARCHAR(20) NULL);\n"
                              "INSERT INTO s VALUES (1, 1, 'a'), (2, 1, 'b'), (3, 1, 'c'), (4, 2, 'd'), (5, 2, 'e');");
    }

    // Takes the first column of each row, so a select used with it has to list id first.
    static QList<int> ids(const DatasetProvider::Rows& rows)
    {
        QList<int> out;
        for (const auto& r : rows.values)
            out << r[0].toInt();
        return out;
    }
};

TEST_F(DatasetSourceTest, TheSelectIsReadWithTheDatasetsParametersAndAMasterValueOverThem)
{
    DatabaseConnection c(db().settings());
    SqlDatasetProvider provider(c, QStringLiteral("SELECT id, grp, nazwa FROM s WHERE grp = :grp AND id >= :od "
                                                  "ORDER BY id"));
    struct Case {
        const char* what;
        // A list rather than a map, so that one name can occur twice and the order of setting is
        // kept, as the last case needs.
        QList<QPair<QString, QVariant>> params; // set in this order
        QVariantMap extra;
        QList<int> read;
        // Empty in the third case, where od comes from the master's value alone and a second read
        // would have nothing for :od.
        QList<int> readAfter; // then without the master's value (empty: not read)
    };
    // In the second case grp is 1 in the source and 2 in extra: the first read gives 4 and 5, the
    // next, without extra, 1, 2 and 3. In the last case grp ends as 2 and od is 5, leaving row 5.
    const Case cases[] = {
        {"the dataset's own", {{"grp", 1}, {"od", 0}}, {}, {1, 2, 3}, {1, 2, 3}},
        {"a master's value over the dataset's own", {{"grp", 1}, {"od", 0}}, {{"grp", 2}}, {4, 5}, {1, 2, 3}},
        {"a master's value beside them", {{"grp", 1}}, {{"od", 3}}, {3}, {}},
        {"a parameter set again", {{"grp", 1}, {"od", 5}, {"grp", 2}}, {}, {5}, {5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DatasetSource source(QStringLiteral("s"));
        source.setProvider(&provider);
        for (const auto& [name, value] : k.params)
            source.setParam(name, value);
        EXPECT_EQ(ids(source.read(k.extra)), k.read);
        // the master's value is bound for that read only
        if (!k.readAfter.isEmpty()) {
            EXPECT_EQ(ids(source.read({})), k.readAfter);
        }
    }
}

TEST_F(DatasetSourceTest, ChangesGoToTheProviderAndWithoutOneNothingIsReadOrWritten)
{
    DatabaseConnection c(db().settings());
    WriteRules rules;
    rules.table = QStringLiteral("s");
    rules.keyColumns = {QStringLiteral("id")};
    SqlDatasetProvider provider(c, QStringLiteral("SELECT id, grp, nazwa FROM s WHERE grp = :grp"), rules);
    DatasetSource source(QStringLiteral("osoby"));
    source.setParam(QStringLiteral("grp"), 2);

    // Values stand in the order of the select's columns: id, grp, nazwa. The new row has grp 2 so
    // that the last read, bound to 2, finds it.
    std::vector<Change> changes{{ChangeKind::Insert, {6, 2, QStringLiteral("f")}, {}}};
    // The message carries the name given to the source, not the table's.
    const QString none = QStringLiteral("Zbiór osoby nie ma źródła danych.");
    try {
        source.read({});
        ADD_FAILURE() << "read without a provider";
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), none);
    }
    try {
        source.apply({}, changes);
        ADD_FAILURE() << "apply without a provider";
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), none);
    }
    // Still the five rows of the fixture: the refused apply wrote nothing.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM s")).toInt(), 5);

    source.setProvider(&provider);
    const DatasetProvider::Rows rows = source.read({});
    EXPECT_EQ(ids(rows), (QList<int>{4, 5}));
    source.apply(rows.fields, changes);
    EXPECT_EQ(ids(source.read({})), (QList<int>{4, 5, 6}));
}

} // namespace
