#include "reports/engine/layout/ReportLayout.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/expr/AggregateRegistry.h"
#include "reports/engine/expr/Evaluator.h"
#include "reports/engine/layout/BandSplitter.h"
#include "reports/engine/layout/BuiltBand.h"
#include "reports/engine/layout/CrossTabBuilder.h"
#include "reports/engine/layout/TextMeasurer.h"
#include "reports/engine/layout/TextSplitter.h"

#include <map>
#include <tuple>

namespace zep3::reports {

namespace {

constexpr double epsilon = 0.001;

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
    // an aggregate's value and how many rows it covered, by (aggregate,
    // scope, first row, end row); the scope is the data band, or for an
    // alias that no data band prints, -1 - its slot
    struct AggregateResult {
        Value value;
        int rows = 0;
    };
    using AggregateCache = std::map<std::tuple<int, int, int, int>, AggregateResult>;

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
                m_line = 0;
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
        const int alias = target ? target->aliasSlot : argumentAlias(n);
        if (alias < 0)
            return Value::fromInt(0);
        RowRange range = {0, m_in.sources[size_t(alias)]->rowCount()};
        for (auto it = m_groups.rbegin(); target && it != m_groups.rend(); ++it) {
            if (&it->group->dataBand() == target) {
                range = {it->begin, it->end};
                break;
            }
        }
        const auto key = std::make_tuple(n.index, target ? target->id : -1 - alias, range.begin, range.end);
        auto cached = m_cache.find(key);
        if (cached == m_cache.end()) {
            auto acc = AggregateRegistry::create(n.name);
            const size_t slot = size_t(alias);
            const int saved = m_cursor[slot];
            const ObjectState state = saveObject();
            int rows = 0;
            for (int r = range.begin; r < range.end; ++r) {
                m_cursor[slot] = r;
                // rows the band does not print do not count
                if (target && !bandVisible(*target))
                    continue;
                ++rows;
                acc->add(Evaluator::evaluate(*n.children[0], *this));
            }
            m_cursor[slot] = saved;
            restoreObject(state);
            cached = m_cache.emplace(key, AggregateResult{acc->result(), rows}).first;
        }
        if (cached->second.rows == 0 && m_blankEmptySums && n.name == u"Sum")
            return {};
        return cached->second.value;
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

    // The data band an aggregate runs over: the one it names; else the
    // nearest one (the open group's, the band being printed, the first of the
    // template) when it prints the alias the aggregate reads, else the first
    // band over that alias. Null: no band prints that alias, and the
    // aggregate covers all its rows.
    const Band* aggregateBand(const ExprNode& n)
    {
        if (!n.band.isEmpty()) {
            for (const Band* b : m_t.dataBands)
                if (b->name.compare(n.band, Qt::CaseInsensitive) == 0)
                    return b;
            return nullptr;
        }
        const Band* nearest = nullptr;
        if (!m_groups.empty())
            nearest = &m_groups.back().group->dataBand();
        else if (m_currentData)
            nearest = m_currentData;
        else if (!m_t.dataBands.empty())
            nearest = m_t.dataBands.front();
        const int alias = argumentAlias(n);
        if (alias < 0 || (nearest && nearest->aliasSlot == alias))
            return nearest;
        for (const Band* b : m_t.dataBands)
            if (b->aliasSlot == alias)
                return b;
        return nullptr;
    }

    // the alias of the first field an aggregate's argument reads, -1: none
    int argumentAlias(const ExprNode& n)
    {
        if (n.index < 0)
            return firstFieldAlias(*n.children[0]);
        if (size_t(n.index) >= m_aggregateAlias.size())
            m_aggregateAlias.resize(size_t(n.index) + 1, -2);
        int& alias = m_aggregateAlias[size_t(n.index)];
        if (alias == -2)
            alias = firstFieldAlias(*n.children[0]);
        return alias;
    }

    int firstFieldAlias(const ExprNode& n) const
    {
        if (n.kind == ExprNode::Kind::Field)
            return m_t.aliasSlot(n.name);
        for (const auto& c : n.children) {
            const int a = firstFieldAlias(*c);
            if (a >= 0)
                return a;
        }
        return -1;
    }

    RowRange allRows(const Band& data) const
    {
        return {0, m_in.sources[size_t(data.aliasSlot)]->rowCount()};
    }

    bool bandVisible(const Band& band)
    {
        m_visible = true;
        m_blankEmptySums = band.blankEmptySums.value_or(false);
        // a band holding a cross-table over no rows prints nothing
        for (const CrossTab& table : band.crossTabs)
            if (m_in.sources[size_t(table.aliasSlot)]->rowCount() == 0)
                return false;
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

    BuiltBand buildBand(const Band& band)
    {
        BuiltBand inst;
        inst.height = band.height;
        std::vector<const TextObject*> objects; // the design object of each item
        double grownBottom = band.height;
        for (const TextObject& o : band.objects) {
            Value sole;
            m_blankEmptySums = o.blankEmptySums.value_or(band.blankEmptySums.value_or(false));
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
            objects.push_back(&o);
        }
        for (const CrossTab& table : band.crossTabs) {
            const std::vector<CrossTabBuilder::Result>& parts = crossTab(table);
            for (const PageItem& item : parts.front().items)
                inst.items.push_back(item);
            inst.height = std::max(inst.height, parts.front().height);
            for (size_t i = 1; i < parts.size(); ++i) {
                if (inst.continuations.size() < i)
                    inst.continuations.emplace_back();
                BuiltBand& more = inst.continuations[i - 1];
                more.items.insert(more.items.end(), parts[i].items.begin(), parts[i].items.end());
                more.height = std::max(more.height, parts[i].height);
            }
        }
        if (band.stretch && grownBottom > band.height + epsilon) {
            // cells that reach the band's bottom follow it, so a row stays ruled
            const double growth = grownBottom - band.height;
            for (size_t i = 0; i < objects.size(); ++i) {
                const TextObject& o = *objects[i];
                PageItem& item = inst.items[i];
                if (o.stretch == TextObject::Stretch::ToBand && o.rect.bottom() >= band.height - epsilon)
                    item.rect.setBottom(std::max(item.rect.bottom(), o.rect.bottom() + growth));
            }
            inst.height = std::max(inst.height, grownBottom);
        }
        return inst;
    }

    // A cross-table reads all rows of its alias, whatever row is current:
    // built once per run, however often its band is measured or printed.
    const std::vector<CrossTabBuilder::Result>& crossTab(const CrossTab& table)
    {
        auto it = m_crossTabs.find(&table);
        if (it == m_crossTabs.end()) {
            const double width = m_design->size.width() - m_design->margins.left() - m_design->margins.right();
            it = m_crossTabs
                     .emplace(&table, CrossTabBuilder::build(table, *m_in.sources[size_t(table.aliasSlot)], m_in.locale,
                                                             m_t.fileName, width))
                     .first;
        }
        return it->second;
    }

    void emit(BuiltBand& inst, double top)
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
        BuiltBand inst = buildBand(band);
        if (breakAllowed && !m_pageFresh && m_y + inst.height > m_bodyBottom + epsilon) {
            newPage();
            if (band.usesPageNumbers)
                inst = buildBand(band);
        }
        if (breakAllowed && m_y + inst.height > m_bodyBottom + epsilon) {
            // taller than a whole page: a stretching band goes on over the
            // next pages, any other band is a fault of the template
            if (!band.stretch && m_titleOnPage) {
                newPage(); // the pages after the first have no title
                if (band.usesPageNumbers)
                    inst = buildBand(band);
            }
            if (!band.stretch && m_y + inst.height > m_bodyBottom + epsilon)
                throw tooTall(band, inst.height);
            inst = placeAcrossPages(band, std::move(inst));
        }
        emit(inst, m_y);
        m_y += inst.height;
        if (breakAllowed && inst.height > 0)
            m_pageFresh = false;
        for (BuiltBand& more : inst.continuations) {
            newPage();
            emit(more, m_y);
            m_y += more.height;
            m_pageFresh = false;
        }
        if (band.child)
            placeBand(*band.child, false, breakAllowed);
        return true;
    }

    // Prints what fits of a band on this page and continues on new pages;
    // returns the last piece, which fits where the page now stands.
    BuiltBand placeAcrossPages(const Band& band, BuiltBand inst)
    {
        const auto cutText = [](const PageItem& item, double height) {
            const TextSplitter::Parts p = TextSplitter::split(item.text, item.style, item.rect.width(), height);
            return BandSplitter::TextParts{p.head, p.tail};
        };
        const auto measure = [](const PageItem& item) {
            return TextMeasurer::textHeight(item.text, item.style, item.rect.width());
        };
        while (m_y + inst.height > m_bodyBottom + epsilon) {
            const double before = inst.height;
            BandSplitter::Parts parts = BandSplitter::split(std::move(inst), m_bodyBottom - m_y, cutText, measure);
            // a piece that cannot be cut smaller (a box taller than a page) never fits
            if (m_pageFresh && parts.tail.height >= before - epsilon)
                throw tooTall(band, before);
            emit(parts.head, m_y);
            newPage();
            inst = std::move(parts.tail);
        }
        return inst;
    }

    ReportError tooTall(const Band& band, double height) const
    {
        const QString name = band.name.isEmpty() ? QStringLiteral("without a name") : QStringLiteral("'%1'").arg(band.name);
        return ReportError(m_t.fileName, band.position.line, band.position.column,
                           QStringLiteral("band %1 is %2 mm high and does not fit on an empty page (%3 mm free)")
                               .arg(name)
                               .arg(height, 0, 'f', 1)
                               .arg(m_bodyBottom - m_bodyTop, 0, 'f', 1));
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
        const Band& data = g.dataBand();
        const bool restartsLines = !data.lineScopeGroup.isEmpty()
            && data.lineScopeGroup.compare(g.name, Qt::CaseInsensitive) == 0;
        for (const RowRange& inst : split(g, range)) {
            if (restartsLines)
                m_line = 0;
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

    static bool holdsOwnCrossTab(const Band& data)
    {
        for (const CrossTab& table : data.crossTabs)
            if (table.aliasSlot == data.aliasSlot)
                return true;
        return false;
    }

    void layoutRows(const Band& data, RowRange range)
    {
        const Band* previous = m_currentData;
        m_currentData = &data;
        if (!data.lineThroughBand && data.lineScopeGroup.isEmpty())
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
            // its cross-table covers every row already
            if (holdsOwnCrossTab(data))
                break;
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
        // a footer whose texts wrap keeps the height it grows to clear of the body
        m_footerHeight = 0;
        if (m_design->pageFooter) {
            m_footerHeight = m_design->pageFooter->height;
            if (m_design->pageFooter->stretch)
                m_footerHeight = std::max(m_footerHeight, bandHeight(*m_design->pageFooter));
        }
        m_bodyBottom = m_design->size.height() - m_design->margins.bottom() - m_footerHeight;
        if (m_design->pageTop)
            placeBand(*m_design->pageTop, false, false);
        m_titleOnPage = firstOfDesign && m_design->title;
        if (m_titleOnPage)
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
            BuiltBand inst = buildBand(*m_design->pageFooter);
            emit(inst, m_design->size.height() - m_design->margins.bottom() - std::max(inst.height, m_footerHeight));
        }
        if (!m_design->overlays.empty()) {
            // objects placed directly on the page read the first row of each alias
            BuiltBand inst = buildOverlay();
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

    BuiltBand buildOverlay()
    {
        BuiltBand inst;
        const auto saved = m_cursor;
        std::fill(m_cursor.begin(), m_cursor.end(), 0);
        for (const TextObject& o : m_design->overlays) {
            Value sole;
            PageItem item;
            item.rect = o.rect;
            m_objStyle = o.style;
            m_visible = true;
            m_blankEmptySums = o.blankEmptySums.value_or(false);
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
    double m_footerHeight = 0;
    bool m_pageFresh = true;
    bool m_titleOnPage = false;
    int m_pageNumber = 0;
    qint64 m_line = 0;
    qint64 m_lineRunning = 0;

    std::vector<int> m_aggregateAlias; // by aggregate id; -2: not looked up yet
    std::map<const CrossTab*, std::vector<CrossTabBuilder::Result>> m_crossTabs;
    bool m_blankEmptySums = false;     // a Sum over no rows prints nothing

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
