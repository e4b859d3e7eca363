#include "reports/batch/BatchReport.h"

#include "data/DatabaseError.h"
#include "data/TZEPMainDataModule.h"
#include "data/UserError.h"
#include "login/Authenticator.h"
#include "login/ConnectionSettingsFile.h"
#include "reports/batch/BatchReportOptions.h"
#include "reports/batch/FontListWarmUp.h"
#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportOutput.h"
#include "reports/run/ReportRunner.h"
#include "reports/run/TemplateLocation.h"

#include "reports/engine/export/OutputFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <new>
#include <optional>
#include <vector>
#include <stdexcept>
#include <vector>

namespace {

using zep3::reports::OutputFile;

// A run's output files, each written beside its target and put in place
// only when every one of them is complete: a run that fails leaves none of
// them (and no temporary file) behind.
class StagedOutputs {
public:
    // the file whose temporaryPath() becomes `path` at commit()
    const OutputFile& stage(const QString& path)
    {
        files_.push_back(std::make_unique<OutputFile>(path));
        return *files_.back();
    }
    void commit()
    {
        for (const auto& file : files_)
            file->commit();
    }

private:
    std::vector<std::unique_ptr<OutputFile>> files_;
};

void writeFile(const OutputFile& output, const QByteArray& bytes)
{
    QFile file(output.temporaryPath());
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        output.failWith(errno);
    file.close();
    if (file.error() != QFileDevice::NoError)
        output.failWith(errno);
}

// Where a run's time goes, for --timings: milliseconds per stage.
class StageTimes {
public:
    StageTimes() { timer_.start(); }
    // Ends the current stage and books its time under `name`.
    void book(const QString& name)
    {
        parts_ << QStringLiteral("%1 %2").arg(name, QString::number(double(timer_.nsecsElapsed()) / 1e6, 'f', 1));
        timer_.restart();
    }
    void restart() { timer_.restart(); }
    // A fact printed with the times (which server the run used).
    void note(const QString& text) { notes_ << text; }
    // Ends the current stage, booking under `name` its time but the parts
    // given, which bookSpent books next.
    void bookExcept(const QString& name, const std::vector<qint64>& partsNanoseconds)
    {
        qint64 ns = timer_.nsecsElapsed();
        for (const qint64 part : partsNanoseconds)
            ns -= part;
        bookSpent(name, std::max<qint64>(0, ns));
        timer_.restart();
    }
    void bookSpent(const QString& name, qint64 nanoseconds)
    {
        parts_ << QStringLiteral("%1 %2").arg(name, QString::number(double(nanoseconds) / 1e6, 'f', 1));
    }
    void print(QTextStream& err, int pages) const
    {
        err << QStringLiteral("Czasy [ms]: ") << parts_.join(QStringLiteral("; "));
        if (pages >= 0)
            err << QStringLiteral("; strony %1").arg(pages);
        for (const QString& note : notes_)
            err << QStringLiteral("; ") << note;
        err << '\n';
    }

private:
    QElapsedTimer timer_;
    QStringList parts_;
    QStringList notes_;
};

// A report only reads, so one that a cluster chose as the victim of a
// deadlock (another node's write won) is simply read again, once.
ReportData runWithOneRetryOnDeadlock(ReportRunner& runner, const ReportDefinition& report,
                                     const ReportParameters& parameters)
{
    try {
        return runner.run(report, parameters);
    } catch (const DatabaseError& e) {
        if (e.nativeCode() != 1213)
            throw;
    }
    return runner.run(report, parameters);
}

} // namespace

int BatchReport::run(const QStringList& arguments, const std::function<QString()>& readPassword, QTextStream& out,
                     QTextStream& err)
{
    BatchReportOptions options;
    try {
        options = BatchReportOptions::parse(arguments);
    } catch (const std::invalid_argument& e) {
        err << QString::fromUtf8(e.what()) << "\n\n" << BatchReportOptions::usage();
        return Usage;
    }
    if (options.help) {
        out << BatchReportOptions::usage();
        return Done;
    }
    const ReportDefinition* report = ReportCatalog::find(options.report);
    if (!report) {
        err << QStringLiteral("Nieznany raport „%1”.\n\n").arg(options.report) << BatchReportOptions::usage();
        return Usage;
    }
    // A target that must not be replaced (a device, a FIFO, a symbolic
    // link, a read-only file) is refused before any work is done.
    try {
        for (const QString& path : options.outputs)
            OutputFile::requireReplaceable(path);
        if (!options.dataJson.isEmpty() && options.dataJson != QLatin1String("-"))
            OutputFile::requireReplaceable(options.dataJson);
    } catch (const zep3::reports::ExportError& e) {
        err << e.message() << '\n';
        return OtherError;
    }
    // A write beyond the file-size limit fails (EFBIG) instead of ending the
    // process, so the temporary files are removed and the message given.
    std::signal(SIGXFSZ, SIG_IGN);
    // read while the database is connected and the login checked
    std::optional<FontListWarmUp> fontList(std::in_place);
    const QString password = readPassword();
    StageTimes times;
    int pages = -1;

    try {
        const ConnectionSettings settings = ConnectionSettingsFile::load(options.config);
        TemplateLocation::configure(settings.templates);
        TZEPMainDataModule dataModule(settings);
        Authenticator authenticator(dataModule.ClientDataSetUsers());
        const std::optional<User> user = authenticator.check(options.login, password);
        if (!user) {
            err << "Nieprawidłowy login lub hasło\n";
            return Refused;
        }
        // Its only write, kept in the change history like the program's own.
        if (authenticator.holdsPlainText())
            dataModule.startChangeHistory(user->idUser(), user->username());
        authenticator.upgradeCredential(password);
        times.book(QStringLiteral("logowanie"));
        times.note(QStringLiteral("serwer %1").arg(dataModule.LOCALZEP().serverInUse()));
        if (user->isDepartmentUser() && !report->forDepartmentUsers) {
            err << QStringLiteral("Raport „%1” nie jest dostępny dla użytkownika zakładu.\n").arg(report->key);
            return Refused;
        }
        if (report->choice == ReportChoice::Faculty && !options.forFaculty) {
            err << "Wybierz wydział z listy\n";
            return MissingChoice;
        }

        ReportParameters parameters{user->idWydzial(), options.year, options.semester, options.forFaculty,
                                    options.person};
        ReportRunner runner(dataModule.LOCALZEP());
        times.restart();
        const ReportData data = runWithOneRetryOnDeadlock(runner, *report, parameters);
        times.book(QStringLiteral("zapytania"));
        if (options.dataJson == QLatin1String("-")) {
            out << QString::fromUtf8(data.toJson());
            out.flush();
            if (out.status() != QTextStream::Ok) {
                err << "Nie można zapisać danych raportu na standardowe wyjście.\n";
                return OtherError;
            }
        }
        StagedOutputs staged;
        if (!options.dataJson.isEmpty() && options.dataJson != QLatin1String("-")) {
            try {
                writeFile(staged.stage(options.dataJson), data.toJson());
            } catch (const zep3::reports::ExportError& e) {
                err << e.message() << '\n';
                return OtherError;
            }
        }
        try {
            if (!options.outputs.isEmpty()) {
                times.restart(); // waiting for the font list counts as layout
                fontList.reset(); // the layout's fonts come from that list
                ReportOutput output(*report, data);
                // the pages go to every file as they are laid out (each to
                // its staged copy): layout's share is what the writers did not take
                QStringList stagedPaths;
                for (const QString& path : options.outputs)
                    stagedPaths << staged.stage(path).temporaryPath();
                std::vector<qint64> writing;
                pages = output.exportTo(options.outputs, &writing, stagedPaths);
                times.bookExcept(QStringLiteral("układ"), writing);
                for (qsizetype i = 0; i < options.outputs.size(); ++i)
                    times.bookSpent(options.outputs[i].endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
                                        ? QStringLiteral("XLSX")
                                        : QStringLiteral("PDF"),
                                    writing[size_t(i)]);
            }
            staged.commit();
        } catch (const zep3::reports::ExportError& e) {
            err << e.message() << '\n';
            return OtherError;
        } catch (const ReportOutput::TemplateError& e) {
            err << e.message() << '\n';
            return TemplateFailure;
        } catch (const ReportOutput::WriteError& e) {
            err << e.message() << '\n';
            return OtherError;
        }
        if (options.timings)
            times.print(err, pages);
        return Done;
    } catch (const DatabaseError& e) {
        err << e.message() << '\n';
        return DatabaseFailure;
    } catch (const UserError& e) {
        // the settings file, a refused dataset operation, a report definition
        err << e.message() << '\n';
        return OtherError;
    } catch (const std::bad_alloc&) {
        err << "Zabrakło pamięci na przygotowanie raportu; nie zapisano żadnego pliku.\n"
               "Zawęź dane raportu albo uruchom go na komputerze z większą ilością pamięci.\n";
        return OtherError;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << '\n';
        return OtherError;
    }
}
