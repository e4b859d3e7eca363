/*
 * Keeps one template with its data sources, variables, locale and time, and turns them into laid
 * out pages. prepare() and stream() both gather that state into a ReportLayout::Input and run the
 * layout under the same error translation; the first keeps the pages for pages() and exportTo(),
 * the second passes them to writers. Both throw without a template. Sources and variables may be
 * set before or after loading, since loading clears only the template, the pages and the
 * remembered layout time.
 */
#include "reports/engine/ReportEngine.h"

#include "reports/engine/expr/Evaluator.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/expr/EvaluationError.h"
#include "reports/engine/layout/ReportLayout.h"
#include "reports/engine/model/TemplateReader.h"

#include <QHash>
#include <optional>

namespace zep3::reports {

struct ReportEngine::Private {
    std::optional<ReportTemplate> report;
    QHash<QString, std::shared_ptr<const ReportDataSource>> sources; // alias in lower case
    QHash<QString, Value> variables;                                 // name in lower case
    QLocale locale{QLocale::Polish, QLocale::Poland};
    QDateTime now;
    QDateTime firstLayout; // the time [Now] shows while `now` is not set
    Pages pages;

    QDateTime layoutTime()
    {
        if (now.isValid())
            return now;
        // Filled once per loaded template: a prepare() at 10:00 and a stream() at 10:05 both get
        // 10:00.
        if (!firstLayout.isValid())
            firstLayout = QDateTime::currentDateTime();
        return firstLayout;
    }

    const ReportTemplate& requireTemplate() const
    {
        if (!report)
            throw ReportError(QStringLiteral("Nie wczytano szablonu raportu."));
        return *report;
    }
};

ReportEngine::ReportEngine() : d(std::make_unique<Private>()) {}
// Defined here because unique_ptr needs the complete Private to delete it, and the header only
// declares that type.
ReportEngine::~ReportEngine() = default;

void ReportEngine::loadTemplate(const QString& path)
{
    // Dropped before reading, so a template that fails to load leaves the engine with none instead
    // of the previous one.
    d->report.reset();
    d->pages.clear();
    d->firstLayout = QDateTime();
    d->report.emplace(TemplateReader::readFile(path));
}

void ReportEngine::loadTemplateText(const QString& text, const QString& fileName)
{
    d->report.reset();
    d->pages.clear();
    d->firstLayout = QDateTime();
    d->report.emplace(TemplateReader::readText(text, fileName));
}

bool ReportEngine::hasTemplate() const
{
    return d->report.has_value();
}

QStringList ReportEngine::aliases() const
{
    QStringList out;
    if (d->report)
        for (const auto& a : d->report->aliases)
            out << a.name;
    return out;
}

void ReportEngine::setDataSource(const QString& alias, std::shared_ptr<const ReportDataSource> source)
{
    d->sources.insert(alias.toLower(), std::move(source));
}

void ReportEngine::setVariable(const QString& name, const QVariant& value)
{
    d->variables.insert(name.toLower(), Value::fromVariant(value));
}

void ReportEngine::setLocale(const QLocale& locale)
{
    d->locale = locale;
}

void ReportEngine::setNow(const QDateTime& now)
{
    // An invalid QDateTime brings back the time of the first layout.
    d->now = now;
}

namespace {

ReportLayout::Input layoutInput(const ReportTemplate& t, const QHash<QString, std::shared_ptr<const ReportDataSource>>& sources,
                                const QHash<QString, Value>& variables, const QLocale& locale, const QDateTime& now,
                                const ReportEngine::PageProgress& onPage)
{
    ReportLayout::Input input;
    input.report = &t;
    // Sources follow the order of the template's aliases; one without a source still takes its
    // place, as a null pointer. The pointers are borrowed from the map, which has to keep them
    // until the run ends.
    for (const auto& alias : t.aliases)
        input.sources.push_back(sources.value(alias.name.toLower()).get());
    for (auto it = t.variables.begin(); it != t.variables.end(); ++it)
        input.variables.insert(it.key().toLower(), Value::fromVariant(it.value()));
    // Runs after the template's own values so that the caller's win: a stored varRok of 2013 and a
    // set one of 2014 share the key "varrok", and 2014 stays.
    for (auto it = variables.begin(); it != variables.end(); ++it)
        input.variables.insert(it.key(), it.value());
    input.locale = locale;
    input.now = now;
    input.onPage = onPage;
    return input;
}

// A run within the run-wide limits of expressions and scripts; a fault of
// the template found while it runs is reported where it is written.
template <typename Run>
auto placingErrors(const ReportTemplate& t, Run run)
{
    try {
        // A named local, so that it lives until run() has returned.
        const Evaluator::RunBudget budget;
        return run();
    } catch (const EvaluationError& e) {
        const SourcePosition at = t.positionOf(e.node());
        throw ReportError(t.fileName, at.line, at.column, e.message());
    }
}

} // namespace

const Pages& ReportEngine::prepare(const PageProgress& onPage)
{
    const ReportTemplate& t = d->requireTemplate();
    // Cleared first, so a layout that throws leaves pages() empty, not showing the earlier result.
    d->pages.clear();
    const ReportLayout::Input input = layoutInput(t, d->sources, d->variables, d->locale, d->layoutTime(), onPage);
    d->pages = placingErrors(t, [&] { return ReportLayout::run(input); });
    return d->pages;
}

int ReportEngine::stream(const std::vector<ReportExporter::PageWriter*>& writers, const PageProgress& onPage,
                         int knownTotalPages) const
{
    const ReportTemplate& t = d->requireTemplate();
    ReportLayout::Input input = layoutInput(t, d->sources, d->variables, d->locale, d->layoutTime(), onPage);
    input.knownTotalPages = knownTotalPages;
    return placingErrors(t, [&] {
        // The writers share one page in the order given; if one throws, those after it do not get
        // that page.
        return ReportLayout::run(input, [&](Page&& page) {
            for (ReportExporter::PageWriter* writer : writers)
                writer->write(page);
        });
    });
}

const Pages& ReportEngine::pages() const
{
    return d->pages;
}

void ReportEngine::exportTo(const ReportExporter& exporter, const QString& fileName,
                            const ReportExporter::PageProgress& onPage) const
{
    // Takes what the last prepare() kept; without one the exporter is handed an empty list.
    exporter.exportPages(d->pages, fileName, onPage);
}

} // namespace zep3::reports
