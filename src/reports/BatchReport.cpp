/*
 * Produces one report without a window: reads the options, checks the login, runs the report and
 * writes its data as JSON, its output files, or both. The steps go from cheap to costly, and the
 * first that fails puts a message on err and decides the exit code. Login and rights are settled
 * before the report's data are read, and the JSON is written before the output files.
 */
#include "reports/BatchReport.h"

#include "common/Authenticator.h"
#include "common/ConfigurationError.h"
#include "common/ConnectionSettingsFile.h"
#include "data/DatabaseError.h"
#include "data/DatasetError.h"
#include "data/TZEPMainDataModule.h"
#include "reports/BatchReportOptions.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRunner.h"

#include "reports/engine/export/OutputFile.h"

#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <stdexcept>

namespace {

// a complete file or none: written beside the target, then renamed over it
void writeFile(const QString& path, const QByteArray& bytes)
{
    zep3::reports::OutputFile output(path);
    QFile file(output.temporaryPath());
    // Cleared first, so that a failure which sets no errno is not explained by an older one.
    errno = 0;
    // A short write counts as a failure, and flush() brings out errors that buffering would hide
    // until later.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        output.failWith(errno);
    file.close();
    // Closing can fail as well, so the error state is looked at once more before the target is
    // replaced.
    if (file.error() != QFileDevice::NoError)
        output.failWith(errno);
    output.commit();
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
    // Answered before the report is looked up, so help needs no valid report name.
    if (options.help) {
        out << BatchReportOptions::usage();
        return Done;
    }
    const ReportDefinition* report = ReportCatalog::find(options.report);
    if (!report) {
        err << QStringLiteral("Nieznany raport „%1”.\n\n").arg(options.report) << BatchReportOptions::usage();
        return Usage;
    }
    // Asked for only now, so that a mistake in the arguments is reported without a password
    // prompt. The call stands outside the try block: an exception from it reaches the caller.
    const QString password = readPassword();

    try {
        const ConnectionSettings settings = ConnectionSettingsFile::load(options.config);
        TZEPMainDataModule dataModule(settings);
        // Keeps a reference to the data module's dataset, so it must be declared after dataModule
        // and destroyed before it.
        Authenticator authenticator(dataModule.ClientDataSetUsers());
        const std::optional<User> user = authenticator.check(options.login, password);
        // One message for both cases, so the output does not tell whether the login exists.
        if (!user) {
            err << "Nieprawidłowy login lub hasło\n";
            return Refused;
        }
        // Needs the successful check() above and does nothing when the row already holds a hash.
        // It comes before the tests of rights, so a login refused the report still has its
        // credential hashed.
        authenticator.upgradeCredential(password);
        if (user->isDepartmentUser() && !report->forDepartmentUsers) {
            err << QStringLiteral("Raport „%1” nie jest dostępny dla użytkownika zakładu.\n").arg(report->key);
            return Refused;
        }
        if (report->choice == ReportChoice::Faculty && !options.forFaculty) {
            err << "Wybierz wydział z listy\n";
            return MissingChoice;
        }
        if (!report->available) {
            err << QStringLiteral("Raport „%1” nie jest jeszcze dostępny w tej wersji programu.\n").arg(report->key);
            return OtherError;
        }

        // The first value comes from the user's account and not from the command line.
        ReportParameters parameters{user->idWydzial(), options.year, options.semester, options.forFaculty,
                                    options.person};
        ReportRunner runner(dataModule.LOCALZEP());
        const ReportData data = runner.run(*report, parameters);
        if (options.dataJson == QLatin1String("-")) {
            out << QString::fromUtf8(data.toJson());
            // The stream buffers, so a full disk or a closed pipe shows in status() only after the
            // flush.
            out.flush();
            if (out.status() != QTextStream::Ok) {
                err << "Nie można zapisać danych raportu na standardowe wyjście.\n";
                return OtherError;
            }
        } else if (!options.dataJson.isEmpty()) {
            try {
                writeFile(options.dataJson, data.toJson());
            } catch (const zep3::reports::ExportError& e) {
                err << e.message() << '\n';
                return OtherError;
            }
        }
        // One ReportOutput serves all paths. If one fails, the remaining paths are not tried,
        // while the files already exported and the JSON stay.
        if (!options.outputs.isEmpty()) {
            try {
                ReportOutput output(*report, data);
                for (const QString& path : options.outputs)
                    output.exportTo(path);
            } catch (const ReportOutput::WriteError& e) {
                err << e.message() << '\n';
                return OtherError;
            } catch (const ReportOutput::TemplateError& e) {
                err << e.message() << '\n';
                return TemplateFailure;
            }
        }
        return Done;
    } catch (const ConfigurationError& e) {
        err << e.message() << '\n';
        return OtherError;
    } catch (const DatabaseError& e) {
        err << e.message() << '\n';
        return DatabaseFailure;
    } catch (const DatasetError& e) {
        err << e.message() << '\n';
        // Handlers are tried in order, so the general one below has to stay last for the others to
        // keep their own exit codes.
        return OtherError;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << '\n';
        return OtherError;
    }
}
