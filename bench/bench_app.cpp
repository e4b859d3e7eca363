// The program's own steps on a large faculty, timed in-process and offscreen,
// for scripts/bench. Two modes:
//
//   bench_app ui CONFIG LOGIN YEAR SEMESTER RUNS BASELINE-DIR   (password on stdin)
//     Logs in as the login dialog does, then RUNS + 1 times (the first run is
//     a warm-up, marked "warmup"): a new data module and main window, the
//     courses tab shown until its grid is drawn ("tab") and until the
//     lecturers line shows the year hours read after it ("tab-load"); five
//     title-click sorts;
//     1,000 moves of the current row; 1,000 courses changed and saved. One
//     line per step: "<run> <step> <milliseconds>". RUNS 0 shows the tab once
//     and stays a moment, so a caller can read the peak memory of a program
//     with its courses tab open.
//     Writes BASELINE-DIR/tab.sql (the statements the tab reads before its
//     grid is drawn, with the session's values), BASELINE-DIR/tab-load.sql
//     (those and the year hours read after it) and BASELINE-DIR/save-<run>.sql (the UPDATEs that
//     run saved, in one transaction), so the same work can be timed through
//     the mariadb client.
//     ZEP3_BENCH_SKIP=sort,move leaves those steps out (to profile the rest).
//
//   bench_app report-sql FACULTY YEAR SEMESTER FOR-FACULTY OUT.json
//     Every report's statements with their run values written in, as JSON
//     {"report": ["statement", ...]}, for the client baseline and EXPLAIN.
//   bench_app report-templates OUT.json
//     Every report's template file, as JSON {"report": "path"} (run in the
//     checkout, whose reports/ holds them).
#include "app/StartUp.h"
#include "app/TMainForm.h"
#include "assignments/LecturerLoadLine.h"
#include "common/YearHours.h"
#include "common/MessageBoxes.h"
#include "common/Sesja.h"
#include "courses/TabSheetPrzedmiot.h"
#include "data/CachedDataset.h"
#include "data/SqlDatasetProvider.h"
#include "data/TZEPMainDataModule.h"
#include "login/Authenticator.h"
#include "login/ConnectionSettingsFile.h"
#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportOutput.h"
#include "reports/run/ReportRunner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// No dialog may block a benchmark: every message goes to stderr, and an
// error ends the run with a failure.
class PrintingMessageBoxes : public MessageBoxes {
public:
    void error(QWidget*, const QString& text) override { fail(text); }
    void information(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool confirmDeletion(QWidget*, const QString&) override { return false; }
    void plain(QWidget*, const QString& text) override { fail(text); }
    SaveAnswer askToSave(QWidget*, const QString&) override { return SaveAnswer::Discard; }
    bool ask(QWidget*, const QString&) override { return false; }

private:
    [[noreturn]] static void fail(const QString& text)
    {
        std::fprintf(stderr, "bench_app: %s\n", qPrintable(text));
        std::exit(1);
    }
};

QString literal(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
    case QMetaType::Bool:
        return v.toString();
    default: {
        QString s = v.toString();
        s.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    }
}

// The statement with its :name parameters written in as literals, for the
// mariadb client (the program itself always binds them).
QString withValues(const QString& statement, const QVariantMap& values)
{
    static const QRegularExpression parameter(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    QString out;
    qsizetype last = 0;
    auto it = parameter.globalMatch(statement);
    while (it.hasNext()) {
        const auto m = it.next();
        const auto value = values.constFind(m.captured(1));
        if (value == values.constEnd())
            continue;
        out += statement.mid(last, m.capturedStart() - last) + literal(*value);
        last = m.capturedEnd();
    }
    return out + statement.mid(last);
}

void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// The end of a widget's first paint: the filter paints the widget itself
// inside the paint it stands before, then notes the time.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* widget, std::function<double()> clock) : widget_(widget), clock_(std::move(clock))
    {
        widget_->installEventFilter(this);
    }
    std::optional<double> at() const { return at_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != widget_ || event->type() != QEvent::Paint)
            return false;
        widget_->removeEventFilter(this);
        QCoreApplication::sendEvent(widget_, event);
        at_ = clock_();
        return true;
    }

private:
    QWidget* widget_;
    std::function<double()> clock_;
    std::optional<double> at_;
};

// The installed year hours, noting when their read starts.
class StampedYearHours : public YearHours {
public:
    StampedYearHours(YearHours* real, std::function<double()> clock) : real_(real), clock_(std::move(clock)) {}
    QHash<qlonglong, Person> read(DatabaseConnection& connection, int idWydzial, int rok) override
    {
        if (!at_)
            at_ = clock_();
        return real_->read(connection, idWydzial, rok);
    }
    std::optional<double> at() const { return at_; }

private:
    YearHours* real_;
    std::function<double()> clock_;
    std::optional<double> at_;
};

class Stopwatch {
public:
    Stopwatch() { timer_.start(); }
    double ms() const { return double(timer_.nsecsElapsed()) / 1e6; }

private:
    QElapsedTimer timer_;
};

int ui(const QStringList& args)
{
    if (args.size() != 8) {
        std::fprintf(stderr, "usage: bench_app ui CONFIG LOGIN YEAR SEMESTER RUNS BASELINE-DIR\n");
        return 2;
    }
    const ConnectionSettings settings = ConnectionSettingsFile::load(args[2]);
    const int year = args[4].toInt(), semester = args[5].toInt(), runs = args[6].toInt();
    const QDir baseline(args[7]);
    std::string password;
    std::getline(std::cin, password);

    std::unique_ptr<Sesja> sesja;
    QRandomGenerator random(15);
    for (int run = 0; run <= runs; ++run) {
        const QString tag = run == 0 ? QStringLiteral("warmup") : QString::number(run);
        const auto say = [&](const char* step, double ms) {
            std::printf("%s %s %.3f\n", qPrintable(tag), step, ms);
            std::fflush(stdout);
        };
        auto dm = std::make_unique<TZEPMainDataModule>(settings);
        if (!sesja) {
            Authenticator authenticator(dm->ClientDataSetUsers());
            std::optional<User> user = authenticator.check(args[3], QString::fromStdString(password));
            if (!user) {
                std::fprintf(stderr, "bench_app: login refused\n");
                return 3;
            }
            authenticator.upgradeCredential(QString::fromStdString(password));
            sesja = std::make_unique<Sesja>(*user, year, semester);
        }
        // as the login does: the saves write a change history when the database keeps one
        dm->startChangeHistory(sesja->user().idUser(), sesja->user().username());

        // the login dialog's last steps: the main window on its courses page
        Stopwatch shown;
        auto main = std::make_unique<TMainForm>();
        const double built = shown.ms();
        main->setSesja(sesja.get());
        main->PageControlMainForm()->setCurrentWidget(main->TabSheetPrzedmiot());
        auto* grid = main->TabSheetPrzedmiot()->findChild<QTableView*>(QStringLiteral("DBGridPrzedmioty"));
        auto* line = main->TabSheetPrzedmiot()->findChild<LecturerLoadLine*>();
        if (!grid || !line) {
            std::fprintf(stderr, "bench_app: no courses grid or lecturers line\n");
            return 1;
        }
        // grid drawn: the window painted and flushed, the grid's data read
        // before it, up to the start of the year hours' read, which must come
        // after the grid's first paint; the line filled: those hours read and
        // shown
        FirstPaint gridDrawn(grid->viewport(), [&] { return shown.ms(); });
        YearHours* installed = YearHours::current();
        StampedYearHours stamped(installed, [&] { return shown.ms(); });
        YearHours::install(&stamped);
        std::optional<double> filled;
        QObject::connect(line, &LecturerLoadLine::hoursRead, line, [&] { filled = shown.ms(); },
                         Qt::SingleShotConnection);
        main->show();
        QElapsedTimer bound;
        bound.start();
        while (!filled && bound.elapsed() < 60000)
            QCoreApplication::processEvents();
        settle();
        YearHours::install(installed);
        if (!gridDrawn.at() || !stamped.at() || !filled || *gridDrawn.at() > *stamped.at()) {
            std::fprintf(stderr, "bench_app: the grid was not drawn before the year hours were read\n");
            return 1;
        }
        say("tab", *stamped.at());
        say("tab-load", *filled);
        say("tab-window", built); // of which building the window, before any data is read

        CachedDataset& courses = dm->ClientDataSetPrzedmiotyWylicz();
        if (grid->model()->rowCount() != courses.recordCount() || courses.recordCount() < 1000) {
            std::fprintf(stderr, "bench_app: the grid shows %d courses\n", grid->model()->rowCount());
            return 1;
        }
        if (run == 0) {
            // the lookups without a provider of their own read their whole table
            QStringList statements{QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_polish_ci"),
                                   QStringLiteral("SELECT * FROM wydzial"), QStringLiteral("SELECT * FROM stanowisko"),
                                   QStringLiteral("SELECT * FROM tytul"), QStringLiteral("SELECT * FROM rodzaj_studiow")};
            const QVariantMap values{{QStringLiteral("idWydzial"), sesja->user().idWydzial()},
                                     {QStringLiteral("rok"), year},
                                     {QStringLiteral("semestr"), semester},
                                     {QStringLiteral("idPrzedmiot"), courses.value(QStringLiteral("idPrzedmiot"))},
                                     {QStringLiteral("login"), args[3]}};
            for (SqlDatasetProvider* p : {&dm->SQLDataSetZaklad(), &dm->SQLDataSetOsoby(),
                                          &dm->SQLDataSetZestawWspolczynnikow(), &dm->SQLDataSetPrzedmiotyWylicz(),
                                          &dm->SQLDataSetOsobaPrzedmiot()})
                statements << withValues(p->statement(), values);
            writeFile(baseline.filePath(QStringLiteral("tab.sql")), statements.join(QStringLiteral(";\n")) + ";\n");
            // the year hours of every person, shown beside the lecturers
            const ReportQuery yearHours{QStringLiteral("PersonYearHours"), QStringLiteral("DBXQuery1")};
            statements << withValues(ReportRunner::sqlOf(yearHours),
                                     {{QStringLiteral("parRok"), year},
                                      {QStringLiteral("parWydzial"), sesja->user().idWydzial()}});
            writeFile(baseline.filePath(QStringLiteral("tab-load.sql")),
                      statements.join(QStringLiteral(";\n")) + ";\n");
            if (runs == 0) {
                QThread::msleep(200);
                return 0;
            }
        }

        const QStringList skip = qEnvironmentVariable("ZEP3_BENCH_SKIP").split(u',');
        QHeaderView* header = grid->horizontalHeader();
        for (int column : {1, 4, 7, 3, 0}) { // Kod, students, (W) Wspł., Sem., name
            if (skip.contains(QLatin1String("sort")))
                break;
            Stopwatch sort;
            Q_EMIT header->sectionClicked(column);
            settle();
            say("sort", sort.ms());
        }

        const int rows = courses.recordCount();
        for (int i = 0; i < 1000 && !skip.contains(QLatin1String("move")); ++i) {
            const int row = int(random.bounded(rows));
            Stopwatch move;
            grid->setCurrentIndex(grid->model()->index(row, 1));
            settle();
            say("move", move.ms());
        }

        // 1,000 courses changed as the detail panel changes them: the row is
        // in edit mode, the value set, and moving on posts it
        QStringList updates{QStringLiteral("START TRANSACTION")};
        for (int row = 0; row < 1000; ++row) {
            grid->setCurrentIndex(grid->model()->index(row, 1));
            int students = 5 + (run * 7 + row) % 390;
            // a change every time, whatever an earlier run left in the row
            if (courses.value(QStringLiteral("liczbaStudentow")).toInt() == students)
                students += 1;
            courses.setValue(QStringLiteral("liczbaStudentow"), students);
            updates << QStringLiteral("UPDATE przedmiot SET liczbaStudentow = %1 WHERE idPrzedmiot = %2")
                           .arg(students + 1)
                           .arg(courses.value(QStringLiteral("idPrzedmiot")).toInt());
        }
        grid->setCurrentIndex(grid->model()->index(1000, 1));
        settle();
        if (courses.changeCount() < 1000) {
            std::fprintf(stderr, "bench_app: only %d changes logged\n", courses.changeCount());
            return 1;
        }
        updates << QStringLiteral("COMMIT");
        writeFile(baseline.filePath(QStringLiteral("save-%1.sql").arg(tag)), updates.join(QStringLiteral(";\n")) + ";\n");
        auto* save = main->TabSheetPrzedmiot()->findChild<QPushButton*>(QStringLiteral("BtnZapiszZmPrzedmiotu"));
        Stopwatch saving;
        save->click();
        settle();
        say("save", saving.ms());
        if (courses.changeCount() != 0) {
            std::fprintf(stderr, "bench_app: %d changes left unsaved\n", courses.changeCount());
            return 1;
        }
        main.reset();
        dm.reset();
    }
    return 0;
}

int reportSql(const QStringList& args)
{
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: bench_app report-sql FACULTY YEAR SEMESTER FOR-FACULTY OUT.json\n");
        return 2;
    }
    const QVariantMap run{{QStringLiteral("parWydzial"), args[2].toInt()},
                          {QStringLiteral("parRok"), args[3].toInt()},
                          {QStringLiteral("parSemestr"), args[4].toInt()},
                          {QStringLiteral("parDlaKogo"), args[5].toInt()}};
    QJsonObject all;
    for (const ReportDefinition& report : ReportCatalog::all()) {
        QJsonArray statements;
        for (const ReportQuery& query : report.queries)
            statements.append(withValues(ReportRunner::sqlOf(query), ReportRunner::bindingsOf(report, query, run)));
        all.insert(report.key, statements);
    }
    writeFile(args[6], QString::fromUtf8(QJsonDocument(all).toJson()));
    return 0;
}

int reportTemplates(const QStringList& args)
{
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_app report-templates OUT.json\n");
        return 2;
    }
    QJsonObject all;
    for (const ReportDefinition& report : ReportCatalog::all())
        all.insert(report.key, ReportOutput::templatePath(report));
    writeFile(args[2], QString::fromUtf8(QJsonDocument(all).toJson()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StartUp::initialiseToolkit(app);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    PrintingMessageBoxes boxes;
    MessageBoxes::install(&boxes);
    const QStringList args = QCoreApplication::arguments();
    try {
        if (args.value(1) == QLatin1String("ui"))
            return ui(args);
        if (args.value(1) == QLatin1String("report-sql"))
            return reportSql(args);
        if (args.value(1) == QLatin1String("report-templates"))
            return reportTemplates(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_app: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: bench_app ui|report-sql|report-templates ...\n");
    return 2;
}
