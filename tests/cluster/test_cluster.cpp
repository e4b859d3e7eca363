// The program as a client of a three-node Galera cluster (scripts/cluster):
// saves replicate, a lost node is left for the next one without losing the
// user's edits, a save cut by a dying node is never half stored, two nodes'
// concurrent saves leave a consistent row, and reports run with a node down.
// Runs only under `scripts/test --cluster`, which starts the cluster and
// names its folder in ZEP3_TEST_CLUSTER.
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/TZEPMainDataModule.h"
#include "login/ConnectionSettingsFile.h"
#include "reports/batch/BatchReport.h"
#include "support/CourseFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

QString clusterDir() { return qEnvironmentVariable("ZEP3_TEST_CLUSTER"); }

// Runs scripts/cluster with the given arguments; true when it succeeded.
bool cluster(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromUtf8(ZEP3_SOURCE_DIR) + QStringLiteral("/scripts/cluster"), QStringList{args.first(), clusterDir()} + args.mid(1));
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished(5000);
        ADD_FAILURE() << "scripts/cluster " << args.join(u' ').toStdString() << " did not finish within 180 s";
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "scripts/cluster " << args.join(u' ').toStdString() << " failed:\n"
                      << p.readAll().toStdString();
        return false;
    }
    return true;
}

ConnectionSettings settingsOf(const QString& file) { return ConnectionSettingsFile::load(clusterDir() + u'/' + file); }

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (clusterDir().isEmpty())
            GTEST_SKIP() << "no cluster (run scripts/test --cluster)";
        ASSERT_TRUE(cluster({QStringLiteral("start")})); // every node up, whatever the last test left
        for (int n = 1; n <= 3; ++n)
            nodes_[n - 1] = settingsOf(QStringLiteral("node%1.ini").arg(n)).host;
        course_ = scalar(1, QStringLiteral("SELECT MIN(idPrzedmiot) FROM przedmiot WHERE rok = 2026 AND "
                                           "letnizimowy = 0 AND idWydzial = 1")).toInt();
        second_ = scalar(1, QStringLiteral("SELECT MIN(idPrzedmiot) FROM przedmiot WHERE rok = 2026 AND "
                                           "letnizimowy = 0 AND idWydzial = 1 AND idPrzedmiot > %1").arg(course_)).toInt();
        ASSERT_GT(course_, 0);
        ASSERT_GT(second_, course_);
    }

    // A value read on node n (1–3) through a link of its own.
    QVariant scalar(int n, const QString& sql)
    {
        DatabaseConnection link(settingsOf(QStringLiteral("node%1.ini").arg(n)), QStringLiteral("probe"));
        QSqlQuery q = link.select(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    QString nameOn(int n, int id)
    {
        return scalar(n, QStringLiteral("SELECT nazwa FROM przedmiot WHERE idPrzedmiot = %1").arg(id)).toString();
    }
    // The node (1–3) a connection's link goes to.
    int nodeOf(const DatabaseConnection& c) const
    {
        for (int n = 1; n <= 3; ++n)
            if (nodes_[n - 1] == c.serverInUse())
                return n;
        return 0;
    }

    static void rename(CachedDataset& courses, int id, const QString& name)
    {
        ASSERT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), id));
        courses.edit();
        courses.setValue(QStringLiteral("nazwa"), name);
        courses.post();
    }

    QString nodes_[3];
    int course_ = 0;
    int second_ = 0;
};

TEST_F(ClusterTest, ASaveThroughOneNodeIsReadOnTheOthers)
{
    TZEPMainDataModule dm(settingsOf(QStringLiteral("node1.ini")));
    CachedDataset& courses = openCourses(dm);
    rename(courses, course_, QStringLiteral("Zapisane na węźle 1"));
    EXPECT_EQ(courses.applyUpdates(0), 0);
    for (int n = 2; n <= 3; ++n)
        EXPECT_EQ(nameOn(n, course_), QStringLiteral("Zapisane na węźle 1")) << "node " << n;
}

// Several changes of one text go to the node as one array of values; the
// cluster replicates every row of it.
TEST_F(ClusterTest, ChangesWrittenTogetherThroughOneNodeAreReadOnTheOthers)
{
    TZEPMainDataModule dm(settingsOf(QStringLiteral("node1.ini")));
    CachedDataset& courses = openCourses(dm);
    ASSERT_GE(courses.recordCount(), 5);
    QList<int> ids;
    for (int row = 0; row < 5; ++row)
        ids << courses.valueAt(row, QStringLiteral("idPrzedmiot")).toInt();
    for (int i = 0; i < ids.size(); ++i)
        rename(courses, ids[i], QStringLiteral("Razem %1 – węzeł 1").arg(i));
    EXPECT_EQ(courses.applyUpdates(0), 0);
    for (int n = 2; n <= 3; ++n) {
        for (int i = 0; i < ids.size(); ++i)
            EXPECT_EQ(nameOn(n, ids[i]), QStringLiteral("Razem %1 – węzeł 1").arg(i)) << "node " << n;
    }
}

TEST_F(ClusterTest, TheNodeInUseKilledWhileIdleLeavesTheNextActionToAnotherNodeWithTheEditsKept)
{
    TZEPMainDataModule dm(settingsOf(QStringLiteral("zep3.ini")));
    CachedDataset& courses = openCourses(dm);
    QStringList announced;
    dm.LOCALZEP().setServerChanged([&](const QString& server) { announced << server; });
    const int first = nodeOf(dm.LOCALZEP());
    ASSERT_EQ(first, 1) << "the first server of the list answers first";
    rename(courses, course_, QStringLiteral("Po awarii"));

    ASSERT_TRUE(cluster({QStringLiteral("kill"), QStringLiteral("1")}));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(courses.applyUpdates(0), 0); // the save is the first action after the kill
    const qint64 failOver = clock.elapsed();
    std::printf("fail-over: %lld ms from the kill to the saved change\n", static_cast<long long>(failOver));
    EXPECT_NE(nodeOf(dm.LOCALZEP()), 1);
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(courses.changeCount(), 0);
    const int now = nodeOf(dm.LOCALZEP());
    EXPECT_EQ(nameOn(now == 2 ? 3 : 2, course_), QStringLiteral("Po awarii"));
    EXPECT_EQ(scalar(now, QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE nazwa = 'Po awarii'")).toInt(), 1);
}

TEST_F(ClusterTest, ANodeKilledDuringASaveStoresNothingHalfAndTheRetryStoresOnce)
{
    TZEPMainDataModule dm(settingsOf(QStringLiteral("zep3.ini")));
    CachedDataset& courses = openCourses(dm);
    const QString before1 = nameOn(2, course_), before2 = nameOn(2, second_);
    rename(courses, course_, QStringLiteral("Raz"));
    rename(courses, second_, QStringLiteral("Dwa"));
    ASSERT_EQ(courses.changeCount(), 2);
    // both statements have run on the node, the commit has not been sent
    bool killed = false;
    dm.LOCALZEP().setBeforeCommit([&] {
        if (!killed)
            killed = cluster({QStringLiteral("kill"), QString::number(nodeOf(dm.LOCALZEP()))});
    });
    try {
        courses.applyUpdates(0);
        ADD_FAILURE() << "a save reported success while its node was killed";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isLinkLost()) << e.message().toStdString();
    }
    ASSERT_TRUE(killed);
    dm.LOCALZEP().setBeforeCommit({});
    // all or nothing on the nodes that stayed
    const QString after1 = nameOn(2, course_), after2 = nameOn(2, second_);
    const bool none = after1 == before1 && after2 == before2;
    const bool all = after1 == QStringLiteral("Raz") && after2 == QStringLiteral("Dwa");
    EXPECT_TRUE(none || all) << after1.toStdString() << " / " << after2.toStdString();
    EXPECT_EQ(nameOn(3, course_), after1);
    // the change log is kept (nothing was sent) or dropped and re-read (the
    // commit's outcome unknown); either way a retry leaves each change once
    if (courses.changeCount() == 0 && none) {
        rename(courses, course_, QStringLiteral("Raz"));
        rename(courses, second_, QStringLiteral("Dwa"));
    }
    EXPECT_EQ(courses.applyUpdates(0), 0);
    EXPECT_EQ(nameOn(3, course_), QStringLiteral("Raz"));
    EXPECT_EQ(nameOn(2, second_), QStringLiteral("Dwa"));
    EXPECT_EQ(scalar(2, QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE nazwa IN ('Raz', 'Dwa')")).toInt(), 2);
}

TEST_F(ClusterTest, TwoUsersSavingOneCourseOnTwoNodesAtOnceLeaveOneWinnerAndAConsistentRow)
{
    TZEPMainDataModule ours(settingsOf(QStringLiteral("node1.ini")));
    CachedDataset& courses = openCourses(ours);
    rename(courses, course_, QStringLiteral("Nasza"));
    // the other user's save on node 2 commits while ours is between its
    // update and its commit: the cluster lets only one of them through
    ours.LOCALZEP().setBeforeCommit([&] {
        DatabaseConnection other(settingsOf(QStringLiteral("node2.ini")), QStringLiteral("other"));
        Transaction t(other);
        other.execute(QStringLiteral("UPDATE przedmiot SET nazwa = 'Cudza', kod = 'KC' WHERE idPrzedmiot = :id"),
                      {{QStringLiteral("id"), course_}});
        t.commit();
    });
    int code = 0;
    try {
        courses.applyUpdates(0);
    } catch (const DatabaseError& e) {
        code = e.nativeCode();
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Zapis zderzył się z jednoczesnym zapisem innego "
                                                          "użytkownika"))) << e.message().toStdString();
    }
    ours.LOCALZEP().setBeforeCommit({});
    EXPECT_EQ(code, 1213) << "the later commit was not refused";
    EXPECT_EQ(courses.changeCount(), 1); // our change waits
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(nameOn(n, course_), QStringLiteral("Cudza")) << "node " << n;
        EXPECT_EQ(scalar(n, QStringLiteral("SELECT kod FROM przedmiot WHERE idPrzedmiot = %1").arg(course_)).toString(),
                  QStringLiteral("KC")) << "node " << n;
    }
    EXPECT_EQ(courses.applyUpdates(0), 0); // saved again, the later writer's columns win
    EXPECT_EQ(nameOn(3, course_), QStringLiteral("Nasza"));
}

TEST_F(ClusterTest, AReportRunsWithANodeDownAndAllNodesDownIsOneMessageNamingThem)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    ASSERT_TRUE(cluster({QStringLiteral("kill"), QStringLiteral("1")}));
    QString errText, outText;
    QTextStream err(&errText), outStream(&outText);
    const QString json = out.filePath(QStringLiteral("a.json"));
    const QStringList args{QStringLiteral("zep3-report"), QStringLiteral("--config"), clusterDir() + QStringLiteral("/zep3.ini"),
                           QStringLiteral("--login"), QStringLiteral("dziekanat"),
                           QStringLiteral("--password-stdin"), QStringLiteral("--year"), QStringLiteral("2026"),
                           QStringLiteral("--semester"), QStringLiteral("0"), QStringLiteral("--report"),
                           QStringLiteral("czesc-a"),
                           QStringLiteral("--data-json"), json, QStringLiteral("--timings")};
    const int rc = BatchReport::run(args, [] { return QStringLiteral("dziekanat1"); }, outStream, err);
    EXPECT_EQ(rc, 0) << errText.toStdString();
    EXPECT_TRUE(QFile::exists(json));
    EXPECT_TRUE(errText.contains(QStringLiteral("serwer ") + nodes_[1])) << errText.toStdString();

    ASSERT_TRUE(cluster({QStringLiteral("kill"), QStringLiteral("2")}));
    ASSERT_TRUE(cluster({QStringLiteral("kill"), QStringLiteral("3")}));
    QElapsedTimer clock;
    clock.start();
    try {
        TZEPMainDataModule dm(settingsOf(QStringLiteral("zep3.ini")));
        ADD_FAILURE() << "connected with every node down";
    } catch (const DatabaseError& e) {
        for (const QString& node : nodes_)
            EXPECT_TRUE(e.message().contains(node)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("żaden z serwerów nie odpowiada")));
    }
    EXPECT_LT(clock.elapsed(), 35000);
}

} // namespace
