#include "reports/BatchReport.h"

#include "common/Authenticator.h"
#include "common/ConfigurationError.h"
#include "common/ConnectionSettingsFile.h"
#include "data/DatabaseError.h"
#include "data/DatasetError.h"
#include "data/TZEPMainDataModule.h"
#include "reports/BatchReportOptions.h"
#include "reports/FontListWarmUp.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRunner.h"

#include "reports/engine/export/OutputFile.h"

#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <exception>
#include <future>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace {

// a complete file or none: written beside the target, then renamed over it
void writeFile(const QString& path, const QByteArray& bytes)
{
    zep3::reports::OutputFile output(path);
    QFile file(output.temporaryPath());
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        output.failWith(errno);
    file.close();
    if (file.error() != QFileDevice::NoError)
        output.failWith(errno);
    output.commit();
}

// Authenticator::matches on another thread; here when no thread can be started.
std::future<bool> matchInBackground(const Authenticator& authenticator, const QString& password)
{
    const auto match = [&authenticator, &password] { return authenticator.matches(password); };
    try {
        return std::async(std::launch::async, match);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, match);
    }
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
    // read while the database is connected and the login checked
    std::optional<FontListWarmUp> fontList(std::in_place);
    const QString password = readPassword();

    try {
        const ConnectionSettings settings = ConnectionSettingsFile::load(options.config);
        TZEPMainDataModule dataModule(settings);
        Authenticator authenticator(dataModule.ClientDataSetUsers());
        const std::optional<User> user = authenticator.find(options.login);
        if (!user) {
            err << "Nieprawidłowy login lub hasło\n";
            return Refused;
        }
        // Hashing the password takes a good part of a run: it is done on a
        // thread of its own while this one reads the report's data. Until the
        // password matches, nothing of the run is shown or written, not even
        // which of the refusals below would apply.
        std::future<bool> passwordMatches = matchInBackground(authenticator, password);
        const bool allowed = !(user->isDepartmentUser() && !report->forDepartmentUsers)
            && !(report->choice == ReportChoice::Faculty && !options.forFaculty) && report->available;
        ReportParameters parameters{user->idWydzial(), options.year, options.semester, options.forFaculty,
                                    options.person};
        ReportRunner runner(dataModule.LOCALZEP());
        std::optional<ReportData> fetched;
        std::exception_ptr fetchFailure;
        if (allowed) {
            try {
                fetched = runner.run(*report, parameters);
            } catch (...) {
                fetchFailure = std::current_exception();
            }
        }
        if (!passwordMatches.get()) {
            err << "Nieprawidłowy login lub hasło\n";
            return Refused;
        }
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
        if (fetchFailure)
            std::rethrow_exception(fetchFailure);
        const ReportData& data = *fetched;
        if (options.dataJson == QLatin1String("-")) {
            out << QString::fromUtf8(data.toJson());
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
        if (!options.outputs.isEmpty()) {
            try {
                fontList.reset(); // the layout's fonts come from that list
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
        return OtherError;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << '\n';
        return OtherError;
    }
}
