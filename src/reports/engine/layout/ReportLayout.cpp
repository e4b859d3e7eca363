#include "reports/engine/layout/ReportLayout.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/expr/AggregateRegistry.h"
#include "reports/engine/expr/Evaluator.h"
#include "reports/engine/layout/CrossTabBuilder.h"
#include "reports/engine/layout/TextMeasurer.h"

#include <map>
#include <tuple>

namespace zep3::reports {

namespace {

constexpr double epsilon = 0.001;

// A band evaluated for the current row, not yet placed.
struct BandInstance {
    double height = 0;
    std::vector<PageItem> items; // x from the left margin, y from the band's top
    std::vector<const TextObject*> objects; // the design object of each item
    std::vector<std::pair<const TextObject*, QString>> printedTexts; // for suppressed repeats
};

struct OpenGroup {
    const Group* group;
    int begin;
    int end;
};

struct RowRange {
    int begin;
    int end;
};

// One pass of the layout. It is also the evaluation context of every
// expression: it knows the current row of each dataset, the line and page
// numbers, the open groups (the scope of aggregates) and, while an object is
// printed, that object's properties for highlights and handlers.
class LayoutPass : public EvalContext {
public:
    using AggregateCache = std::map<std::tuple<int, int, int>, Value>;

    LayoutPass(const ReportLayout::Input& in, int totalPages, AggregateCache& cache)
        : m_in(in), m_t(*in.report), m_totalPages(totalPages), m_cache(cache), m_cursor(in.sources.size(), 0)
    {
    }

    Pages run()
    {
        for (const PageDesign& design : m_t.pages) {
            m_design = &design;
            m_groups.clear();
            startPage(true);
            for (const BodyItem& item : design.body) {
                if (item.group) {
                    layoutGroup(*item.group, allRows(item.group->dataBand()));
                } else if (item.band->kind == Band::Kind::Data) {
                    layoutRows(*item.band, allRows(*item.band));
                } else {
                    placeBand(*item.band);
                }
            }
            if (design.summary)
                placeBand(*design.summary);
            finishPage();
        }
        return std::move(m_pages);
    }

    // --- EvalContext ---------------------------------------------------------
    Value field(const ExprNode& n) override
    {
        const ReportDataSource* src = m_in.sources[size_t(n.aliasSlot)];
        const int row = m_cursor[size_t(n.aliasSlot)];
        if (row >= src->rowCount())
            return {};
        return Value::fromVariant(src->value(row, n.fieldSlot));
    }

    Value variable(const QString& name) override { return m_in.variables.value(name.toLower()); }

    Value system(ExprNode::SystemValue which) override
    {
        switch (which) {
        case ExprNode::SystemValue::Line:
            return Value::fromInt(m_line);
        case ExprNode::SystemValue::LineRunning:
            return Value::fromInt(m_lineRunning);
        case ExprNode::SystemValue::Page:
            return Value::fromInt(m_pageNumber);
        case ExprNode::SystemValue::TotalPages:
            return Value::fromInt(m_totalPages);
        case ExprNode::SystemValue::Now:
            return Value::fromDateTime(m_in.now);
        }
        return {};
    }

    Value callScript(int function, std::vector<Value> args) override
    {
        return m_t.script.call(function, std::move(args), *this);
    }

    Value property(const QString& name) override
    {
        if (name == u"Text")
            return Value::fromString(m_objText);
        if (name == u"Value")
            return m_objValue;
        if (name == u"Visible")
            return Value::fromBool(m_visible);
        if (name == u"Frame")
            return Value::fromInt(m_objStyle.frameSides);
        return {};
    }

    void setProperty(const QString& name, const Value& v) override
    {
        if (name == u"Visible")
            m_visible = v.toBool();
        else if (name == u"Frame")
            m_objStyle.frameSides = v.isNumber() ? int(v.toInt()) : TextStyle::parseSides(v.toString());
        else if (name == u"Text")
            m_objText = v.toString();
        else if (name == u"Color")
            m_objStyle.color = QColor::fromString(v.toString());
        else if (name == u"Fill")
            m_objStyle.fill = QColor::fromString(v.toString());
        else if (name == u"Bold")
            m_objStyle.bold = v.toBool();
    }

    Value aggregate(const ExprNode& n) override
    {
        const Band* target = aggregateBand(n);
        if (!target)
            return Value::fromInt(0);
        RowRange range = allRows(*target);
        for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it) {
            if (&it->group->dataBand() == target) {
                range = {it->begin, it->end};
                break;
            }
        }
        const auto key = std::make_tuple(n.index, range.begin, range.end);
        const auto cached = m_cache.find(key);
        if (cached != m_cache.end())
            return cached->second;

        auto acc = AggregateRegistry::create(n.name);
        const size_t slot = size_t(target->aliasSlot);
        const int saved = m_cursor[slot];
        const ObjectState state = saveObject();
        for (int r = range.begin; r < range.end; ++r) {
            m_cursor[slot] = r;
            // rows the band does not print do not count
            if (!bandVisible(*target))
                continue;
            acc->add(Evaluator::evaluate(*n.children[0], *this));
        }
        m_cursor[slot] = saved;
        restoreObject(state);
        const Value result = acc->result();
        m_cache.emplace(key, result);
        return result;
    }

private:
    struct ObjectState {
        QString text;
        Value value;
        bool visible;
        TextStyle style;
    };
    ObjectState saveObject() const { return {m_objText, m_objValue, m_visible, m_objStyle}; }
    void restoreObject(const ObjectState& s)
    {
        m_objText = s.text;
        m_objValue = s.value;
        m_visible = s.visible;
        m_objStyle = s.style;
    }

    const Band* aggregateBand(const ExprNode& n) const
    {
        if (!n.band.isEmpty()) {
            for (const Band* b : m_t.dataBands)
                if (b->name.compare(n.band, Qt::CaseInsensitive) == 0)
                    return b;
            return nullptr;
        }
        if (!m_groups.empty())
            return &m_groups.back().group->dataBand();
        if (m_currentData)
            return m_currentData;
        return m_t.dataBands.empty() ? nullptr : m_t.dataBands.front();
    }

    RowRange allRows(const Band& data) const
    {
        return {0, m_in.sources[size_t(data.aliasSlot)]->rowCount()};
    }

    bool bandVisible(const Band& band)
    {
        m_visible = true;
        if (band.visibleWhen && !Evaluator::evaluate(*band.visibleWhen, *this).toBool())
            return false;
        if (band.beforePrintHandler >= 0)
            m_t.script.runHandler(band.beforePrintHandler, *this);
        return m_visible;
    }

    // --- bands -----------------------------------------------------------------
    // The object's rule set after its data, then its highlight conditions,
    // both acting on the object being laid out (m_objStyle, m_visible).
    void runAfterDataRules(const TextObject& o)
    {
        if (o.afterDataHandler >= 0)
            m_t.script.runHandler(o.afterDataHandler, *this);
        for (const Highlight& h : o.highlights) {
            if (!Evaluator::evaluate(*h.condition, *this).toBool())
                continue;
            if (h.color.isValid())
                m_objStyle.color = h.color;
            if (h.fill.isValid())
                m_objStyle.fill = h.fill;
            if (h.bold)
                m_objStyle.bold = *h.bold;
            if (h.italic)
                m_objStyle.italic = *h.italic;
        }
    }

    QString evaluateText(const TextObject& o, Value& sole)
    {
        QString text;
        for (const auto& seg : o.text.segments()) {
            if (!seg.expression) {
                text += seg.literal;
                continue;
            }
            const Value v = Evaluator::evaluate(*seg.expression, *this);
            if (o.text.segments().size() == 1)
                sole = v;
            if (o.hideZeros && v.isNumber() && v.toDouble() == 0.0)
                continue;
            text += o.format.format(v, m_in.locale);
        }
        return text;
    }

    BandInstance buildBand(const Band& band)
    {
        BandInstance inst;
        inst.height = band.height;
        double grownBottom = band.height;
        for (const TextObject& o : band.objects) {
            Value sole;
            QString text = evaluateText(o, sole);
            const QString printed = text;
            bool suppressed = false;
            if (o.suppressRepeated) {
                const auto it = m_lastPrinted.find(&o);
                if (it != m_lastPrinted.end() && it->second == text) {
                    text.clear();
                    suppressed = true;
                }
                inst.printedTexts.emplace_back(&o, printed);
            }
            m_objText = text;
            m_objValue = suppressed ? Value() : sole;
            m_objStyle = o.style;
            m_visible = true;
            runAfterDataRules(o);
            if (!m_visible)
                continue;
            PageItem item;
            item.rect = o.rect;
            item.text = m_objText;
            item.style = m_objStyle;
            if (m_objText == text && o.text.soleExpression() && m_objValue.isNumber() && !m_objText.isEmpty()) {
                item.isNumber = true;
                item.number = m_objValue.toDouble();
                item.numberFormat = o.format.spreadsheetFormat(m_objValue);
            }
            if (band.stretch && o.stretch != TextObject::Stretch::None && item.style.rotation == 0 && item.style.wordWrap) {
                const double needed = TextMeasurer::textHeight(item.text, item.style, item.rect.width());
                if (needed > item.rect.height() + epsilon) {
                    item.rect.setHeight(needed);
                    grownBottom = std::max(grownBottom, item.rect.bottom());
                }
            }
            inst.items.push_back(std::move(item));
            inst.objects.push_back(&o);
        }
        for (const CrossTab& table : band.crossTabs) {
            auto built = CrossTabBuilder::build(table, *m_in.sources[size_t(table.aliasSlot)], m_in.locale, m_t.fileName);
            for (auto& item : built.items)
                inst.items.push_back(std::move(item));
            inst.height = std::max(inst.height, built.height);
        }
        if (band.stretch && grownBottom > band.height + epsilon) {
            // cells that reach the band's bottom follow it, so a row stays ruled
            const double growth = grownBottom - band.height;
            for (size_t i = 0; i < inst.objects.size(); ++i) {
                const TextObject& o = *inst.objects[i];
                PageItem& item = inst.items[i];
                if (o.stretch == TextObject::Stretch::ToBand && o.rect.bottom() >= band.height - epsilon)
                    item.rect.setBottom(std::max(item.rect.bottom(), o.rect.bottom() + growth));
            }
            inst.height = std::max(inst.height, grownBottom);
        }
        return inst;
    }

    void emit(BandInstance& inst, double top)
    {
        for (PageItem& item : inst.items) {
            item.rect.translate(m_design->margins.left(), top);
            m_page.items.push_back(std::move(item));
        }
        for (auto& [object, text] : inst.printedTexts)
            m_lastPrinted[object] = text;
    }

    // Places a band at the current position, breaking the page first when it
    // does not fit; returns whether it printed.
    bool placeBand(const Band& band, bool visibilityChecked = false, bool breakAllowed = true)
    {
        if (!visibilityChecked && !bandVisible(band))
            return false;
        BandInstance inst = buildBand(band);
        if (breakAllowed && !m_pageFresh && m_y + inst.height > m_bodyBottom + epsilon) {
            newPage();
            if (band.usesPageNumbers)
                inst = buildBand(band);
        }
        emit(inst, m_y);
        m_y += inst.height;
        if (breakAllowed && inst.height > 0)
            m_pageFresh = false;
        if (band.child)
            placeBand(*band.child, false, breakAllowed);
        return true;
    }

    double bandHeight(const Band& band)
    {
        if (!bandVisible(band))
            return 0;
        double h = buildBand(band).height;
        if (band.child)
            h += bandHeight(*band.child);
        return h;
    }

    std::vector<RowRange> split(const Group& g, RowRange range)
    {
        std::vector<RowRange> out;
        if (range.begin >= range.end) {
            if (g.printWhenEmpty)
                out.push_back(range);
            return out;
        }
        if (!g.condition) {
            out.push_back(range);
            return out;
        }
        const size_t slot = size_t(g.dataBand().aliasSlot);
        const int saved = m_cursor[slot];
        Value previous;
        for (int r = range.begin; r < range.end; ++r) {
            m_cursor[slot] = r;
            Value v = Evaluator::evaluate(*g.condition, *this);
            if (r == range.begin || !v.equals(previous))
                out.push_back({r, r + 1});
            else
                out.back().end = r + 1;
            previous = std::move(v);
        }
        m_cursor[slot] = saved;
        return out;
    }

    double measureGroup(const Group& g, RowRange inst)
    {
        const size_t slot = size_t(g.dataBand().aliasSlot);
        const int saved = m_cursor[slot];
        double h = 0;
        if (inst.end > inst.begin)
            m_cursor[slot] = inst.begin;
        if (g.header)
            h += bandHeight(*g.header);
        m_groups.push_back({&g, inst.begin, inst.end});
        if (g.inner) {
            for (const RowRange& sub : split(*g.inner, inst))
                h += measureGroup(*g.inner, sub);
        } else {
            for (int r = inst.begin; r < inst.end; ++r) {
                m_cursor[slot] = r;
                if (bandVisible(*g.data))
                    h += buildBand(*g.data).height + (g.data->child ? bandHeight(*g.data->child) : 0);
            }
        }
        if (inst.end > inst.begin)
            m_cursor[slot] = inst.end - 1;
        if (g.footer)
            h += bandHeight(*g.footer);
        m_groups.pop_back();
        m_cursor[slot] = saved;
        return h;
    }

    double firstRowHeight(const Group& g, RowRange inst)
    {
        if (inst.end <= inst.begin)
            return 0;
        const Group* inner = &g;
        while (inner->inner) {
            if (inner->inner->header)
                return 0; // the inner header checks for itself
            inner = inner->inner.get();
        }
        const Band& data = *inner->data;
        const size_t slot = size_t(data.aliasSlot);
        const int saved = m_cursor[slot];
        double h = 0;
        for (int r = inst.begin; r < inst.end; ++r) {
            m_cursor[slot] = r;
            if (bandVisible(data)) {
                h = buildBand(data).height;
                break;
            }
        }
        m_cursor[slot] = saved;
        return h;
    }

    void layoutGroup(const Group& g, RowRange range)
    {
        const size_t slot = size_t(g.dataBand().aliasSlot);
        for (const RowRange& inst : split(g, range)) {
            if (inst.end > inst.begin)
                m_cursor[slot] = inst.begin;
            if (g.startNewPage && !m_pageFresh)
                newPage();
            if (g.keepTogether && !m_pageFresh) {
                const double h = measureGroup(g, inst);
                if (m_y + h > m_bodyBottom + epsilon && h <= m_bodyBottom - m_bodyTop + epsilon)
                    newPage();
            }
            if (g.header) {
                // a header never stands alone at the bottom of a page
                if (!m_pageFresh && bandVisible(*g.header)) {
                    const double h = bandHeight(*g.header) + firstRowHeight(g, inst);
                    if (m_y + h > m_bodyBottom + epsilon)
                        newPage();
                }
                placeBand(*g.header);
            }
            m_groups.push_back({&g, inst.begin, inst.end});
            if (g.inner)
                layoutGroup(*g.inner, inst);
            else
                layoutRows(*g.data, inst);
            if (inst.end > inst.begin)
                m_cursor[slot] = inst.end - 1;
            if (g.footer)
                placeBand(*g.footer);
            m_groups.pop_back();
        }
    }

    void layoutRows(const Band& data, RowRange range)
    {
        const Band* previous = m_currentData;
        m_currentData = &data;
        m_line = 0;
        const size_t slot = size_t(data.aliasSlot);
        for (int r = range.begin; r < range.end; ++r) {
            m_cursor[slot] = r;
            ++m_line;
            ++m_lineRunning;
            if (!bandVisible(data)) {
                --m_line;
                --m_lineRunning;
                continue;
            }
            placeBand(data, true);
        }
        m_currentData = previous ? previous : &data;
    }

    // --- pages -------------------------------------------------------------------
    void startPage(bool firstOfDesign)
    {
        ++m_pageNumber;
        m_page = Page();
        m_page.size = m_design->size;
        m_page.margins = m_design->margins;
        m_bodyTop = m_design->margins.top();
        m_y = m_bodyTop;
        const double footer = m_design->pageFooter ? m_design->pageFooter->height : 0;
        m_bodyBottom = m_design->size.height() - m_design->margins.bottom() - footer;
        if (firstOfDesign && m_design->title)
            placeBand(*m_design->title, false, false);
        if (m_design->pageHeader)
            placeBand(*m_design->pageHeader, false, false);
        for (const OpenGroup& open : m_groups)
            if (open.group->repeatHeader && open.group->header)
                placeBand(*open.group->header, false, false);
        m_bodyTop = m_y;
        m_pageFresh = true;
    }

    void finishPage()
    {
        if (m_design->pageFooter && bandVisible(*m_design->pageFooter)) {
            BandInstance inst = buildBand(*m_design->pageFooter);
            emit(inst, m_design->size.height() - m_design->margins.bottom() - inst.height);
        }
        if (!m_design->overlays.empty()) {
            // objects placed directly on the page read the first row of each alias
            BandInstance inst = buildOverlay();
            for (PageItem& item : inst.items) {
                item.rect.translate(m_design->margins.left(), m_design->margins.top());
                m_page.items.push_back(std::move(item));
            }
        }
        m_pages.push_back(std::move(m_page));
        m_page = Page();
        if (m_in.onPage)
            m_in.onPage(int(m_pages.size()), m_totalPages);
    }

    BandInstance buildOverlay()
    {
        BandInstance inst;
        const auto saved = m_cursor;
        std::fill(m_cursor.begin(), m_cursor.end(), 0);
        for (const TextObject& o : m_design->overlays) {
            Value sole;
            PageItem item;
            item.rect = o.rect;
            m_objStyle = o.style;
            m_visible = true;
            m_objText = evaluateText(o, sole);
            m_objValue = sole;
            runAfterDataRules(o);
            if (!m_visible)
                continue;
            item.text = m_objText;
            item.style = m_objStyle;
            if (o.text.soleExpression() && sole.isNumber() && !item.text.isEmpty()) {
                item.isNumber = true;
                item.number = sole.toDouble();
                item.numberFormat = o.format.spreadsheetFormat(sole);
            }
            inst.items.push_back(std::move(item));
        }
        m_cursor = saved;
        return inst;
    }

    void newPage()
    {
        finishPage();
        startPage(false);
    }

    const ReportLayout::Input& m_in;
    const ReportTemplate& m_t;
    int m_totalPages;
    AggregateCache& m_cache;
    std::vector<int> m_cursor;
    std::vector<OpenGroup> m_groups;
    std::map<const TextObject*, QString> m_lastPrinted;
    const PageDesign* m_design = nullptr;
    const Band* m_currentData = nullptr;
    Pages m_pages;
    Page m_page;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    bool m_pageFresh = true;
    int m_pageNumber = 0;
    qint64 m_line = 0;
    qint64 m_lineRunning = 0;

    QString m_objText;
    Value m_objValue;
    TextStyle m_objStyle;
    bool m_visible = true;
};

int columnIndex(const ReportDataSource& src, const QString& name)
{
    const QStringList cols = src.columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void bind(const ReportLayout::Input& in)
{
    const ReportTemplate& t = *in.report;
    for (size_t i = 0; i < t.aliases.size(); ++i) {
        if (i >= in.sources.size() || !in.sources[i])
            throw ReportError(t.fileName, t.aliases[i].position.line, t.aliases[i].position.column,
                              QStringLiteral("no data given for dataset alias '%1'").arg(t.aliases[i].name));
    }
    for (const auto& ref : t.fieldReferences) {
        const int slot = t.aliasSlot(ref.node->name);
        const int column = columnIndex(*in.sources[size_t(slot)], ref.node->field);
        if (column < 0)
            throw ReportError(t.fileName, ref.position.line, ref.position.column,
                              QStringLiteral("unknown field '%1' in dataset '%2'").arg(ref.node->field, ref.node->name));
        ref.node->aliasSlot = slot;
        ref.node->fieldSlot = column;
    }
}

} // namespace

Pages ReportLayout::run(const Input& input)
{
    bind(input);
    LayoutPass::AggregateCache cache;
    Pages pages = LayoutPass(input, 0, cache).run();
    if (input.report->usesTotalPages) {
        // the first pass counted the pages; the second prints the count
        const int total = int(pages.size());
        pages = LayoutPass(input, total, cache).run();
    }
    return pages;
}

} // namespace zep3::reports
