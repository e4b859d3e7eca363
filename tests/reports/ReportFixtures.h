#pragma once

// Small helpers shared by the report engine tests: run a template given as
// text over in-memory datasets and look at the prepared pages.
#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/data/MemoryDataSource.h"

#include <QGuiApplication>
#include <QStringList>
#include <map>
#include <memory>

namespace zep3::reports::testing {

using Data = std::map<QString, std::shared_ptr<MemoryDataSource>>;

// text measuring needs fonts, fonts need a GUI application (offscreen in tests)
inline void ensureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "reports-tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

inline std::shared_ptr<MemoryDataSource> table(QStringList columns, QList<QVariantList> rows)
{
    return std::make_shared<MemoryDataSource>(std::move(columns), std::move(rows));
}

inline void load(ReportEngine& engine, const QString& xml, const Data& data)
{
    engine.loadTemplateText(xml, QStringLiteral("fixture.zrt"));
    for (const auto& [alias, source] : data)
        engine.setDataSource(alias, source);
}

inline Pages run(const QString& xml, const Data& data, const QMap<QString, QVariant>& variables = {})
{
    ensureGuiApplication();
    ReportEngine engine;
    load(engine, xml, data);
    for (auto it = variables.begin(); it != variables.end(); ++it)
        engine.setVariable(it.key(), it.value());
    engine.setNow(QDateTime(QDate(2015, 3, 7), QTime(9, 5, 2)));
    return engine.prepare();
}

// texts of a page top to bottom, left to right, empty ones left out
inline QStringList texts(const Page& page)
{
    std::vector<const PageItem*> items;
    for (const auto& item : page.items)
        if (!item.text.isEmpty())
            items.push_back(&item);
    std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 0.01)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const PageItem* item : items)
        out << item->text;
    return out;
}

// The page at `index`, or an empty page when there is none, so that a check
// of a page that is missing fails showing the values instead of crashing.
inline const Page& pageAt(const Pages& pages, size_t index = 0)
{
    static const Page none;
    return index < pages.size() ? pages[index] : none;
}

inline const PageItem* find(const Page& page, const QString& text)
{
    for (const auto& item : page.items)
        if (item.text == text)
            return &item;
    return nullptr;
}

// the error text a broken template gives, or "" when it loads
inline QString loadError(const QString& xml, const Data& data = {})
{
    try {
        run(xml, data);
    } catch (const ReportError& e) {
        return e.text();
    }
    return {};
}

} // namespace zep3::reports::testing

// readable failures
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}
