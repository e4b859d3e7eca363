// The views of a dataset are told each change once, in order, and nothing
// while updates are suspended, after which one reset is owed.
#include "data/DatasetObserver.h"
#include "data/DatasetObservers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace {

// Writes what it is told into a shared log, as "name:call".
struct Recorder : DatasetObserver {
    Recorder(const char* n, QStringList& l) : name(QString::fromLatin1(n)), log(l) {}
    void datasetReset() override { log << name + QStringLiteral(":reset"); }
    void rowChanged(int row) override { log << name + QStringLiteral(":row%1").arg(row); }
    void currentChanged() override { log << name + QStringLiteral(":current"); }
    void stateChanged() override { log << name + QStringLiteral(":state"); }
    QString name;
    QStringList& log;
};

TEST(DatasetObserversTest, EveryObserverIsToldEachChangeOnceInOrderButNothingWhileSuspended)
{
    // `owed` collects what resume() and holdBack() answer, as "owed" or "none".
    using Run = std::function<void(DatasetObservers&, Recorder& a, Recorder& b, QStringList& owed)>;
    struct Case {
        const char* what;
        Run run;
        QStringList told;
        QStringList owed;
    };
    const auto owes = [](bool owed) { return owed ? QStringLiteral("owed") : QStringLiteral("none"); };
    const Case cases[] = {
        {"a reset is followed by the current row and the state",
         [](DatasetObservers& o, Recorder&, Recorder&, QStringList&) { o.reset(); },
         {"a:reset", "b:reset", "a:current", "b:current", "a:state", "b:state"},
         {}},
        {"one row, the current row, the state",
         [](DatasetObservers& o, Recorder&, Recorder&, QStringList&) {
             o.rowChanged(3);
             o.currentChanged();
             o.stateChanged();
         },
         {"a:row3", "b:row3", "a:current", "b:current", "a:state", "b:state"},
         {}},
        {"added twice, told once; removed, told nothing",
         [](DatasetObservers& o, Recorder& a, Recorder& b, QStringList&) {
             o.add(&a);
             o.remove(&b);
             o.rowChanged(0);
         },
         {"a:row0"},
         {}},
        {"suspensions nest: only the last resume owes the reset",
         [owes](DatasetObservers& o, Recorder&, Recorder&, QStringList& owed) {
             o.suspend();
             o.suspend();
             o.rowChanged(1);
             o.currentChanged();
             owed << owes(o.resume());
             owed << owes(o.resume());
             owed << owes(o.resume()); // one resume too many changes nothing
             o.stateChanged();
         },
         {"a:state", "b:state"},
         {"none", "owed", "none"}},
        {"a suspension with nothing told owes nothing",
         [owes](DatasetObservers& o, Recorder&, Recorder&, QStringList& owed) {
             o.suspend();
             owed << owes(o.resume());
         },
         {},
         {"none"}},
        {"holding back a follower owes a reset only while suspended",
         [owes](DatasetObservers& o, Recorder&, Recorder&, QStringList& owed) {
             owed << owes(o.holdBack());
             o.suspend();
             owed << owes(o.holdBack());
             owed << owes(o.resume());
         },
         {},
         {"none", "owed", "owed"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QStringList log, owed;
        Recorder a("a", log), b("b", log);
        DatasetObservers observers;
        observers.add(&a);
        observers.add(&b);
        k.run(observers, a, b, owed);
        EXPECT_EQ(log, k.told);
        EXPECT_EQ(owed, k.owed);
        EXPECT_FALSE(observers.suspended());
    }
}

// A view may stop following, or start another, while it is told: the round
// goes on over the views there were when it began, and the next round sees the change.
TEST(DatasetObserversTest, ObserversAddedOrRemovedWhileToldCountFromTheNextRound)
{
    QStringList log;
    DatasetObservers observers;
    Recorder b("b", log), c("c", log);
    struct Leaver : Recorder {
        using Recorder::Recorder;
        DatasetObservers* list = nullptr;
        DatasetObserver* joiner = nullptr;
        void rowChanged(int row) override
        {
            Recorder::rowChanged(row);
            list->remove(this);
            list->add(joiner);
        }
    } a("a", log);
    a.list = &observers;
    a.joiner = &c;
    observers.add(&a);
    observers.add(&b);
    observers.rowChanged(1);
    observers.rowChanged(2);
    EXPECT_EQ(log, (QStringList{"a:row1", "b:row1", "b:row2", "c:row2"}));
}

} // namespace
