// Saving a dataset's change log against the server: all of it or nothing;
// a refusal keeps the log, but for a change whose row another user deleted
// (it can never be written) and for a commit whose outcome nobody knows (the
// rows are read again instead). The refusal reaches the handler or is thrown.
#include "data/CachedDataset.h"
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/SqlDatasetProvider.h"
#include "support/DatabaseTest.h"

#include <functional>
#include <optional>

namespace {

class DatasetSaveTest : public DatabaseTest {
protected:
    QString fixture() const override
    {
        return QStringLiteral("CREATE TABLE z (id INT AUTO_INCREMENT PRIMARY KEY, kod VARCHAR(10) NOT NULL UNIQUE, "
                              "n INT NULL);\nINSERT INTO z (kod, n) VALUES ('a', 1), ('b', 2), ('c', 3);");
    }

    // The table as "kod n" pairs in key order: "a1 b2 c3".
    QString stored()
    {
        return db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(kod, IFNULL(n, '-')) ORDER BY id SEPARATOR ' ') "
                                          "FROM z")).toString();
    }

    static QString shown(CachedDataset& ds)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, QStringLiteral("kod")).toString() + ds.valueAt(r, QStringLiteral("n")).toString();
        return out.join(u' ');
    }

    // Gives the row of `kod` the number n, or a new row when `added`.
    static void put(CachedDataset& ds, const char* kod, int n, bool added = false)
    {
        if (added) {
            ds.append();
            ds.setValue(QStringLiteral("kod"), QString::fromLatin1(kod));
        } else {
            ASSERT_TRUE(ds.locate(QStringLiteral("kod"), QString::fromLatin1(kod)));
            ds.edit();
        }
        ds.setValue(QStringLiteral("n"), n);
        ds.post();
    }
};

enum class Thrown { Nothing, Refusal, RowChangedElsewhere };

TEST_F(DatasetSaveTest, ASaveStoresTheWholeLogOrKeepsWhatCanStillBeWrittenAndReportsTheRefusal)
{
    struct Case {
        const char* what;
        std::function<void(CachedDataset&, ScratchDatabase&, DatabaseConnection&)> change;
        bool handled; // a reconcile-error handler is set
        Thrown thrown;
        int logAfter;
        const char* stored;
        const char* shown;
        std::optional<ChangeKind> refusedKind; // as the handler was told
        bool rowNotFound;
        const char* storedOnSavingAgain; // nullptr: not saved again
    };
    const auto editAndInsert = [](const char* kod) {
        return [kod](CachedDataset& ds, ScratchDatabase&, DatabaseConnection&) {
            put(ds, "b", 20);
            put(ds, kod, 4, true);
        };
    };
    const auto twoEditsOfADeletedRow = [](CachedDataset& ds, ScratchDatabase& t, DatabaseConnection&) {
        put(ds, "b", 20);
        put(ds, "c", 30);
        t.run(QStringLiteral("DELETE FROM z WHERE kod = 'b';"));
    };
    const auto linkLostAtTheCommit = [](CachedDataset& ds, ScratchDatabase& t, DatabaseConnection& c) {
        put(ds, "b", 20);
        const qlonglong session = c.serverSessionId();
        // the connection serves this case only: the hook may stay
        c.setBeforeCommit([&t, session] {
            t.run(QStringLiteral("KILL CONNECTION %1;").arg(session));
        });
    };
    const char* const linkLost = "a link lost at the commit drops the log and reads the rows again";
    const Case cases[] = {
        {"everything stored", editAndInsert("d"), true, Thrown::Nothing, 0, "a1 b20 c3 d4", "a1 b20 c3 d4", {}, false,
         nullptr},
        {"a refused insert keeps the whole log", editAndInsert("a"), true, Thrown::Nothing, 2, "a1 b2 c3",
         "a1 b20 c3 a4", ChangeKind::Insert, false, nullptr},
        {"unhandled, the refusal is thrown", editAndInsert("a"), false, Thrown::Refusal, 2, "a1 b2 c3",
         "a1 b20 c3 a4", {}, false, nullptr},
        {"a row deleted meanwhile loses only its change", twoEditsOfADeletedRow, true, Thrown::Nothing, 1, "a1 c3",
         "a1 c30", ChangeKind::Update, true, "a1 c30"},
        {"unhandled, a row deleted meanwhile is thrown as such", twoEditsOfADeletedRow, false,
         Thrown::RowChangedElsewhere, 1, "a1 c3", "a1 c30", {}, false, "a1 c30"},
        {linkLost, linkLostAtTheCommit, true,
         Thrown::Nothing, 0, "a1 b2 c3", "a1 b2 c3", ChangeKind::Update, false, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        db().run(QStringLiteral("DELETE FROM z; INSERT INTO z (id, kod, n) VALUES (1, 'a', 1), (2, 'b', 2), "
                                "(3, 'c', 3);"));
        DatabaseConnection c(db().settings());
        WriteRules rules;
        rules.table = QStringLiteral("z");
        rules.keyColumns = {QStringLiteral("id")};
        rules.generatedKey = QStringLiteral("id");
        SqlDatasetProvider provider(c, QStringLiteral("SELECT id, kod, n FROM z ORDER BY id"), rules);
        CachedDataset ds(QStringLiteral("z"));
        ds.setProvider(&provider);
        ds.setKeyFields({QStringLiteral("id")});
        std::optional<ReconcileError> told;
        if (k.handled)
            ds.setOnReconcileError([&told](const ReconcileError& e) { told = e; });
        QList<int> afterSave;
        ds.setAfterApplyUpdates([&afterSave](int errors) { afterSave << errors; });
        ds.open();
        k.change(ds, db(), c);

        Thrown thrown = Thrown::Nothing;
        int refusals = -1;
        try {
            refusals = ds.applyUpdates(0);
        } catch (const RowChangedElsewhere&) {
            thrown = Thrown::RowChangedElsewhere;
        } catch (const DatabaseError&) {
            thrown = Thrown::Refusal;
        }
        const bool refused = k.refusedKind.has_value() || thrown != Thrown::Nothing;
        EXPECT_EQ(thrown, k.thrown);
        if (thrown == Thrown::Nothing) {
            EXPECT_EQ(refusals, refused ? 1 : 0);
        }
        EXPECT_EQ(afterSave, QList<int>{refused ? 1 : 0});
        EXPECT_EQ(ds.changeCount(), k.logAfter);
        EXPECT_EQ(stored(), QString::fromLatin1(k.stored));
        EXPECT_EQ(shown(ds), QString::fromLatin1(k.shown));
        ASSERT_EQ(told.has_value(), k.refusedKind.has_value());
        if (told) {
            EXPECT_EQ(told->kind, *k.refusedKind);
            EXPECT_EQ(told->rowNotFound, k.rowNotFound);
            // after a lost commit the user is told the rows were read again
            EXPECT_EQ(told->message.contains(QStringLiteral("\nDane odczytano ponownie z bazy: sprawdź")),
                      k.what == linkLost);
        }
        if (!refused) { // inserted rows learned the keys the server gave them
            EXPECT_EQ(ds.valueAt(3, QStringLiteral("id")), db().scalar(QStringLiteral("SELECT id FROM z WHERE kod = 'd'")));
        }
        if (k.storedOnSavingAgain) {
            EXPECT_EQ(ds.applyUpdates(0), 0);
            EXPECT_EQ(stored(), QString::fromLatin1(k.storedOnSavingAgain));
            EXPECT_EQ(ds.changeCount(), 0);
        }
    }
}

} // namespace
