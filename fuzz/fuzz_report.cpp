// Templates that read well, laid out over a few rows of mixed values in
// every alias they name: layout and evaluation end in pages or in a
// ReportError, never a crash.
#include "FuzzSupport.h"

#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/data/MemoryDataSource.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <memory>

using namespace zep3::reports;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startApplication(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 48 * 1024) // the longest template of reports/ is 40 KB; longer ones only slow the layout down
        return 0;
    const QString xml = fuzzsupport::text(data, size);
    ReportEngine engine;
    try {
        engine.loadTemplateText(xml, QStringLiteral("fuzz.zrt"));
    } catch (const ReportError&) {
        return 0;
    }
    // every quoted field name the template mentions is a column of every alias
    static const QRegularExpression fieldName(QStringLiteral("\\.\"([^\"]{1,40})\""));
    QSet<QString> names;
    for (auto it = fieldName.globalMatch(xml); it.hasNext();)
        names.insert(it.next().captured(1));
    QStringList columns(names.begin(), names.end());
    columns.sort();
    const QVariant values[] = {QVariant(0), QVariant(-7), QVariant(2.5), QVariant(QStringLiteral("Łódź")),
                               QVariant(), QVariant(qlonglong(1) << 40), QVariant(QString())};
    for (const QString& alias : engine.aliases()) {
        auto rows = std::make_shared<MemoryDataSource>(columns);
        for (int r = 0; r < 4; ++r) {
            QVariantList row;
            for (int c = 0; c < columns.size(); ++c)
                row << values[(r * 3 + c) % std::size(values)];
            rows->appendRow(row);
        }
        engine.setDataSource(alias, rows);
    }
    engine.setVariable(QStringLiteral("varRok"), 2014);
    engine.setVariable(QStringLiteral("varSemestr"), 1);
    engine.setNow(QDateTime(QDate(2015, 1, 2), QTime(3, 4, 5)));
    try {
        int pages = 0;
        // a template that asks for very many pages is not a fault, only slow
        engine.prepare([&](int, int) {
            if (++pages > 200)
                throw ReportError(QStringLiteral("enough pages"));
        });
    } catch (const ReportError&) {
    }
    return 0;
}
