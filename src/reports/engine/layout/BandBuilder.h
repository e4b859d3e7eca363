#pragma once

#include "reports/engine/data/ReportDataSource.h"
#include "reports/engine/expr/EvalContext.h"
#include "reports/engine/layout/BuiltBand.h"
#include "reports/engine/layout/CrossTabBuilder.h"
#include "reports/engine/model/ReportTemplate.h"

#include <QLocale>
#include <map>
#include <vector>

namespace zep3::reports {

// Evaluates a band's objects for the current row into boxes of known
// height: texts with their formats, suppressed repeats, after-data handlers
// and highlights, stretching to the tallest text, cross-tables. It holds the
// properties of the object being printed, which handlers and highlights read
// and set through the layout's evaluation context. Where the boxes go on the
// pages is the Paginator's business.
class BandBuilder {
public:
    // the look and state of the object being printed
    struct ObjectState {
        QString text;
        Value value;
        bool visible = true;
        TextStyle style;
        bool blankEmptySums = false;
    };

    BandBuilder(const ReportTemplate& report, EvalContext& context, const std::vector<const ReportDataSource*>& sources,
                const QLocale& locale);

    // the width inside the page's margins, for cross-tables wider than a page
    void setContentWidth(double mm) { m_contentWidth = mm; }

    // whether the band prints for the current row: its condition, its
    // before-print handler, a cross-table with rows
    bool visible(const Band& band);
    BuiltBand build(const Band& band);
    // objects placed directly on a page
    BuiltBand buildObjects(const std::vector<TextObject>& objects);
    // a placed band's texts of objects that suppress repeats
    void remember(const BuiltBand& placed);

    // whether a Sum over no rows prints nothing where evaluation now stands
    bool blankEmptySums() const { return m_blankEmptySums; }
    Value property(const QString& name) const;
    void setProperty(const QString& name, const Value& value);
    ObjectState saveObject() const
    {
        ObjectState s = m_object;
        s.blankEmptySums = m_blankEmptySums;
        return s;
    }
    void restoreObject(const ObjectState& state)
    {
        m_object = state;
        m_blankEmptySums = state.blankEmptySums;
    }

private:
    QString evaluateText(const TextObject& o, Value& sole);
    void runAfterDataRules(const TextObject& o);
    PageItem item(const TextObject& o, const QString& unchangedText, bool figures);
    const std::vector<CrossTabBuilder::Result>& crossTab(const CrossTab& table);

    const ReportTemplate& m_t;
    EvalContext& m_context;
    const std::vector<const ReportDataSource*>& m_sources;
    QLocale m_locale;
    double m_contentWidth = 0;
    ObjectState m_object;
    bool m_blankEmptySums = false;
    std::map<const TextObject*, QString> m_lastPrinted;
    std::map<const CrossTab*, std::vector<CrossTabBuilder::Result>> m_crossTabs;
};

} // namespace zep3::reports
