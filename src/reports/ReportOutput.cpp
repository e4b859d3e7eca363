/*
 * Lays a report's template out on the rows of one run, then previews or exports the finished
 * pages. All layout happens in the constructor, so a constructed object has its pages ready and
 * can be exported several times without querying again. Errors of the engine are turned into this
 * class's TemplateError and WriteError.
 */
#include "reports/ReportOutput.h"

#include "reports/AliasDataSource.h"
#include "reports/PreviewPresenter.h"
#include "reports/RunProgress.h"
#include "reports/TemplateLocation.h"
#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/export/OutputFile.h"
#include "reports/engine/export/PdfExporter.h"
#include "reports/engine/export/XlsxExporter.h"

#include <QDir>

using zep3::reports::ReportEngine;
using zep3::reports::ReportError;

QString ReportOutput::templatePath(const ReportDefinition& report)
{
    return TemplateLocation::find(report.templateName + QStringLiteral(".zrt"), TemplateLocation::directories());
}

// Keeps a reference to the report, not a copy, so the definition must outlive this object; entries
// of the catalogue do.
ReportOutput::ReportOutput(const ReportDefinition& report, const ReportData& data, RunProgress* progress)
    : report_(report), engine_(std::make_unique<ReportEngine>())
{
    try {
        engine_->loadTemplate(templatePath(report));
        // Sources and variables are handed over before prepare, which lays out the pages using
        // them.
        for (const AliasData& alias : data.aliases)
            engine_->setDataSource(alias.alias, std::make_shared<AliasDataSource>(alias));
        for (auto it = data.variables.begin(); it != data.variables.end(); ++it)
            engine_->setVariable(it.key(), it.value());
        ReportEngine::PageProgress onPage;
        if (progress)
            onPage = [progress](int page, int total) { progress->pageLaidOut(page, total); };
        engine_->prepare(onPage);
    } catch (const ReportError& e) {
        throw TemplateError(e.text());
    }
}

// Defined here because unique_ptr needs the complete ReportEngine to delete it, and the header
// only declares that class.
ReportOutput::~ReportOutput() = default;

int ReportOutput::pageCount() const { return int(engine_->pages().size()); }

void ReportOutput::exportTo(const QString& path, const QString& writeTo)
{
    // The format is chosen from path even when writing elsewhere: path "a.XLSX" with writeTo
    // "a.tmp" writes a workbook to "a.tmp".
    const QString file = writeTo.isEmpty() ? path : writeTo;
    try {
        if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            engine_->exportTo(zep3::reports::XlsxExporter(), file);
        else if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            engine_->exportTo(zep3::reports::PdfExporter(), file);
        else
            throw TemplateError(QStringLiteral("Plik „%1” nie ma rozszerzenia .pdf ani .xlsx.").arg(path));
    } catch (const zep3::reports::ExportError& e) {
        QString message = e.message();
        // Both names are put in native form, since the replacement finds only the spelling that
        // the message uses.
        if (!writeTo.isEmpty()) // the user knows the file by its own name
            message.replace(QDir::toNativeSeparators(writeTo), QDir::toNativeSeparators(path));
        throw WriteError(message);
    } catch (const ReportError& e) {
        throw TemplateError(e.text());
    }
}

void ReportOutput::preview(QWidget* parent, const QString& title)
{
    PreviewPresenter::current().show(parent, title, *engine_);
}
