#include "reports/engine/layout/ReportLayout.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/expr/AggregateRegistry.h"
#include "reports/engine/expr/Evaluator.h"
#include "reports/engine/layout/BandBuilder.h"
#include "reports/engine/layout/Paginator.h"
#include "reports/engine/layout/TextMeasurer.h"
#include "reports/engine/layout/TextSplitter.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

namespace zep3::reports {

namespace {

// A group instance being printed, with its rows from begin up to but not including end; aggregates
// look here for their range.
struct OpenGroup {
    const Group* group;
    int begin;
    int end;
};

struct RowRange {
    int begin;
    int end;
};

// The dataset and column a field of the template reads in this run.
struct FieldBinding {
    int alias = -1;
    int column = -1;
};
using FieldBindings = QHash<const ExprNode*, FieldBinding>;

bool readsProperty(const ExprNode* n)
{
    if (!n)
        return false;
    if (n->kind == ExprNode::Kind::Property)
        return true;
    return std::any_of(n->children.begin(), n->children.end(),
                       [](const std::unique_ptr<ExprNode>& c) { return readsProperty(c.get()); });
}

bool bandConditionReadsProperty(const Band* b)
{
    for (; b; b = b->child.get())
        if (readsProperty(b->visibleWhen.get()))
            return true;
    return false;
}

bool groupReadsProperty(const Group* g)
{
    for (; g; g = g->inner.get())
        if (readsProperty(g->condition.get()) || bandConditionReadsProperty(g->header.get())
            || bandConditionReadsProperty(g->footer.get()) || bandConditionReadsProperty(g->data.get()))
            return true;
    return false;
}

// Whether a band's visibility, a group's condition or a handler can read
// the properties of the object printed last (Text, Value): then which
// objects were built before them matters, and a pass that skips building
// some would decide differently.
bool readsLastObject(const ReportTemplate& t)
{
    bool reads = false;
    t.script.forEachExpression([&](const ExprNode& n) { reads = reads || readsProperty(&n); });
    for (const PageDesign& d : t.pages) {
        for (const Band* b : {d.pageTop.get(), d.title.get(), d.pageHeader.get(), d.pageFooter.get(), d.summary.get()})
            reads = reads || bandConditionReadsProperty(b);
        for (const BodyItem& item : d.body)
            reads = reads || groupReadsProperty(item.group.get()) || bandConditionReadsProperty(item.band.get());
    }
    return reads;
}

// A band of the page's own whose height does not depend on what it prints:
// it neither stretches nor holds a cross-table.
bool heightAsDesigned(const Band& b) { return !b.stretch && b.crossTabs.empty(); }

bool suppressesRepeats(const Band* b)
{
    for (; b; b = b->child.get())
        for (const TextObject& o : b->objects)
            if (o.suppressRepeated)
                return true;
    return false;
}

// One pass of the layout. It walks the template's bands over the data (groups,
// rows, sections) and is the evaluation context of every expression: it knows
// the current row of each dataset, the line numbers, the open groups (the
// scope of aggregates). The BandBuilder turns a band into boxes for the
// current row, the Paginator puts them on pages.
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

    // sink: where finished pages go (none: run() returns them)
    LayoutPass(const ReportLayout::Input& in, const FieldBindings& fields, int totalPages, AggregateCache& cache,
               const ReportLayout::PageSink& sink = {})
        : LayoutPass(in, fields, totalPages, cache, false)
    {
        if (sink)
            m_paginator.setPageSink(sink);
    }

    // A pass that only counts the pages: bands are placed as in the pass
    // that prints, but what only the printed pages need is not built.
    struct Counting {};
    LayoutPass(const ReportLayout::Input& in, const FieldBindings& fields, AggregateCache& cache, Counting)
        : LayoutPass(in, fields, 0, cache, true)
    {
        m_paginator.dropItems();
        m_paginator.setPageSink([](Page&&) {});
    }

private:
    LayoutPass(const ReportLayout::Input& in, const FieldBindings& fields, int totalPages, AggregateCache& cache,
               bool counting)
        : m_in(in), m_t(*in.report), m_fields(fields), m_totalPages(totalPages), m_cache(cache),
          m_skipUnprinted(counting && !readsLastObject(*in.report)),
          m_cursor(in.sources.size(), 0), m_builder(m_t, *this, in.sources, in.locale),
          m_paginator([this](const BuiltBand& placed) { m_builder.remember(placed); },
                      [this](int pages) {
                          if (pages > ReportLayout::maxPages)
                              throw ReportError(m_t.fileName, 0, 0,
                                                QStringLiteral("the report has more than %1 pages; a run may lay "
                                                               "out at most that many")
                                                    .arg(ReportLayout::maxPages));
                          m_pagesDone = pages;
                          if (m_in.onPage)
                              m_in.onPage(pages, m_totalPages);
                      },
                      [](const PageItem& item, double height) {
                          const TextSplitter::Parts p =
                              TextSplitter::split(item.text, item.style, item.rect.width(), height);
                          return BandSplitter::TextParts{p.head, p.tail};
                      },
                      [](const PageItem& item) {
                          return TextMeasurer::textHeight(item.text, item.style, item.rect.width());
                      })
    {
    }

public:
    int pagesDone() const { return m_pagesDone; }

    Pages run()
    {
        for (const PageDesign& design : m_t.pages) {
            // Groups and the content width belong to one page design, while m_lineRunning and the
            // paginator's page number go on through all designs.
            m_groups.clear();
            m_builder.setContentWidth(design.size.width() - design.margins.left() - design.margins.right());
            m_paginator.beginDesign(furniture(design));
            for (const BodyItem& item : design.body) {
                // Line numbers start again for each item of the body, even where the data band
                // lets them run through its groups.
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
            m_paginator.endDesign();
        }
        return m_paginator.takePages();
    }

    // --- EvalContext ---------------------------------------------------------
    Value field(const ExprNode& n) override
    {
        // Fields were bound by the address of their node, so no names are compared for each row.
        // An unbound field or a cursor past the last row gives an empty Value, which is how fields
        // of an empty dataset read.
        const auto bound = m_fields.constFind(&n);
        if (bound == m_fields.constEnd())
            return {};
        const ReportDataSource* src = m_in.sources[size_t(bound->alias)];
        const int row = m_cursor[size_t(bound->alias)];
        if (row >= src->rowCount())
            return {};
        return Value::fromVariant(src->value(row, bound->column));
    }

    // The name is lowered before the lookup, so its spelling in the template does not matter.
    Value variable(const QString& name) override { return m_in.variables.value(name.toLower()); }

    // Page is the number of the page now being filled, which is why bands using it are built again
    // after a page break. TotalPages is 0 throughout the first pass.
    Value system(ExprNode::SystemValue which) override
    {
        switch (which) {
        case ExprNode::SystemValue::Line:
            return Value::fromInt(m_line);
        case ExprNode::SystemValue::LineRunning:
            return Value::fromInt(m_lineRunning);
        case ExprNode::SystemValue::Page:
            return Value::fromInt(m_paginator.pageNumber());
        case ExprNode::SystemValue::TotalPages:
            return Value::fromInt(m_totalPages);
        case ExprNode::SystemValue::Now:
            return Value::fromDateTime(m_in.now);
        }
        return {};
    }

    // The script gets this pass as its context, so it reads the same current rows and the same
    // object as the expression calling it.
    Value callScript(int function, std::vector<Value> args) override
    {
        return m_t.script.call(function, std::move(args), *this);
    }

    Value property(const QString& name) override { return m_builder.property(name); }
    void setProperty(const QString& name, const Value& v) override { m_builder.setProperty(name, v); }

    // Runs the aggregate over its rows by moving the dataset's cursor through them and evaluating
    // the argument at each. An argument that reads no field, and no band to run over, gives 0.
    Value aggregate(const ExprNode& n) override
    {
        const Band* target = aggregateBand(n);
        const int alias = target ? target->aliasSlot : argumentAlias(n);
        if (alias < 0)
            return Value::fromInt(0);
        RowRange range = {0, m_in.sources[size_t(alias)]->rowCount()};
        // Searches from the innermost group outwards for one over the target band. If rows 5 to 7
        // of 20 form that group, the range is 5 to 8; with no such group open it is 0 to 20.
        for (auto it = m_groups.rbegin(); target && it != m_groups.rend(); ++it) {
            if (&it->group->dataBand() == target) {
                range = {it->begin, it->end};
                break;
            }
        }
        // An alias without a band becomes a negative scope, slot 0 giving -1 and slot 2 giving -3,
        // so it cannot be mistaken for a band id of 0 or more.
        const auto key = std::make_tuple(n.index, target ? target->id : -1 - alias, range.begin, range.end);
        auto cached = m_cache.find(key);
        if (cached == m_cache.end()) {
            auto acc = AggregateRegistry::create(n.name);
            const size_t slot = size_t(alias);
            const int saved = m_cursor[slot];
            // Checking a row's visibility can run handlers that change the object being printed,
            // and this call may come from the middle of evaluating that object. Its state is kept
            // here and put back with the cursor.
            const BandBuilder::ObjectState state = m_builder.saveObject();
            int rows = 0;
            for (int r = range.begin; r < range.end; ++r) {
                m_cursor[slot] = r;
                // rows the band does not print do not count
                if (target && !m_builder.visible(*target))
                    continue;
                ++rows;
                acc->add(Evaluator::evaluate(*n.children[0], *this));
            }
            m_cursor[slot] = saved;
            m_builder.restoreObject(state);
            cached = m_cache.emplace(key, AggregateResult{acc->result(), rows}).first;
        }
        // Decided at each reading and not stored, because the same cached sum may be read by one
        // object that blanks empty sums and by another that prints 0.
        if (cached->second.rows == 0 && m_builder.blankEmptySums() && n.name == u"Sum")
            return {};
        return cached->second.value;
    }

private:
    // The data band an aggregate runs over: the one it names; else the
    // nearest one (the open group's, the band being printed, the first of the
    // template) when it prints the alias the aggregate reads, else the first
    // band over that alias. Null: no band prints that alias, and the
    // aggregate covers all its rows.
    const Band* aggregateBand(const ExprNode& n)
    {
        // A name that matches no data band gives null, not the nearest band, so the aggregate then
        // covers the whole alias it reads.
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
        // An argument without fields, such as a constant, has no alias to compare and goes with
        // the nearest band.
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
        // Aggregates without an index have no slot to remember the answer in, so their argument is
        // searched each time.
        if (n.index < 0)
            return firstFieldAlias(*n.children[0]);
        if (size_t(n.index) >= m_aggregateAlias.size())
            m_aggregateAlias.resize(size_t(n.index) + 1, -2);
        int& alias = m_aggregateAlias[size_t(n.index)];
        if (alias == -2)
            alias = firstFieldAlias(*n.children[0]);
        return alias;
    }

    // Searches depth first, so in an expression reading fields of two datasets the leftmost one
    // decides which rows the aggregate covers.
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

    // --- bands ---------------------------------------------------------------
    // Places a band of the body where the page stands (the Paginator breaks
    // the page when needed) and its child after it; returns whether it printed.
    bool placeBand(const Band& band, bool visibilityChecked = false)
    {
        if (!visibilityChecked && !m_builder.visible(band))
            return false;
        Paginator::Placement how;
        how.stretches = band.stretch;
        how.keepWithNext = band.keepWithNext;
        how.keepWithPrevious = band.keepWithPrevious;
        if (band.usesPageNumbers)
            how.rebuild = [this, &band] { return m_builder.build(band); };
        try {
            m_paginator.place(m_builder.build(band), how);
        } catch (const Paginator::DoesNotFit& e) {
            const QString name = band.name.isEmpty() ? QStringLiteral("without a name") : QStringLiteral("'%1'").arg(band.name);
            throw ReportError(m_t.fileName, band.position.line, band.position.column,
                              QStringLiteral("band %1 is %2 mm high and does not fit on an empty page (%3 mm free)")
                                  .arg(name)
                                  .arg(e.height, 0, 'f', 1)
                                  .arg(e.free, 0, 'f', 1));
        }
        if (band.child)
            placeBand(*band.child);
        return true;
    }

    // a band of the page's own (title, headers, footer) and its children,
    // nothing when hidden
    std::vector<BuiltBand> furnitureBands(const Band& band)
    {
        std::vector<BuiltBand> out;
        for (const Band* b = &band; b && m_builder.visible(*b); b = b->child.get()) {
            // counting needs only its height
            if (m_skipUnprinted && heightAsDesigned(*b)) {
                BuiltBand unbuilt;
                unbuilt.height = b->height;
                out.push_back(std::move(unbuilt));
            } else {
                out.push_back(m_builder.build(*b));
            }
        }
        return out;
    }

    // Builds the band and its children for the current row only to add up their heights; nothing
    // is placed. The caller sets the cursor first and restores it afterwards.
    double bandHeight(const Band& band)
    {
        if (!m_builder.visible(band))
            return 0;
        double h = m_builder.build(band).height;
        if (band.child)
            h += bandHeight(*band.child);
        return h;
    }

    Paginator::Furniture furniture(const PageDesign& design)
    {
        Paginator::Furniture f;
        f.size = design.size;
        f.margins = design.margins;
        const auto bands = [this](const std::unique_ptr<Band>& band) -> std::function<std::vector<BuiltBand>()> {
            if (!band)
                return {};
            return [this, b = band.get()] { return furnitureBands(*b); };
        };
        f.pageTop = bands(design.pageTop);
        f.title = bands(design.title);
        f.pageHeader = bands(design.pageHeader);
        // its room is kept free as each page starts (footerHeight): counting
        // needs nothing of what it holds, unless the repeats it suppresses
        // change that room
        const Band* footer = design.pageFooter.get();
        if (!m_skipUnprinted || (footer && footer->stretch && suppressesRepeats(footer)))
            f.footer = bands(design.pageFooter);
        if (design.pageFooter) {
            // a footer whose texts wrap keeps the height they need
            f.footerHeight = [this, b = design.pageFooter.get()] {
                return b->stretch ? std::max(b->height, bandHeight(*b)) : b->height;
            };
        }
        if (!design.overlays.empty() && !m_skipUnprinted) {
            // objects placed directly on the page read the first row of each alias
            f.overlays = [this, &design] {
                const std::vector<int> saved = m_cursor;
                std::fill(m_cursor.begin(), m_cursor.end(), 0);
                std::vector<PageItem> items = m_builder.buildObjects(design.overlays).items;
                m_cursor = saved;
                return items;
            };
        }
        return f;
    }

    // --- groups and rows -----------------------------------------------------
    std::vector<RowRange> split(const Group& g, RowRange range)
    {
        std::vector<RowRange> out;
        // An empty range yields one empty instance if the group prints when empty, so its header
        // and footer appear without rows.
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
        // Each row is compared only with the one before it, so data must come sorted by the
        // condition to give one instance per value: A, A, B, A splits into 0 to 2, 2 to 3 and 3 to
        // 4.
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

    // A rehearsal of layoutGroup that adds up heights without placing anything. It must take the
    // same steps, with the header on the first row, the footer on the last and the group open for
    // what it contains, or keeping together would decide on a wrong height. A header of 8, three
    // rows of 6 and a footer of 10 give 36.
    double measureGroup(const Group& g, RowRange inst)
    {
        const size_t slot = size_t(g.dataBand().aliasSlot);
        const int saved = m_cursor[slot];
        double h = 0;
        // An empty instance has no row of its own, so the cursor stays where it stands.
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
                if (!m_builder.visible(*g.data))
                    continue;
                h += m_builder.build(*g.data).height + (g.data->child ? bandHeight(*g.data->child) : 0);
                if (holdsOwnCrossTab(*g.data))
                    break; // printed once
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

    // The height that must follow a group's header on the same page: that of the first row that
    // prints, found through inner groups without headers. Hidden rows are passed over, and with
    // none printing it is 0.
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
            if (m_builder.visible(data)) {
                h = m_builder.build(data).height;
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
            if (g.startNewPage)
                m_paginator.breakUnlessFresh();
            if (g.keepTogether && !m_paginator.pageFresh())
                m_paginator.keepTogether(measureGroup(g, inst));
            if (g.header) {
                // a header never stands alone at the bottom of a page
                if (g.header->keepWithNext && !m_paginator.pageFresh() && m_builder.visible(*g.header))
                    m_paginator.keepWithNext(bandHeight(*g.header) + firstRowHeight(g, inst));
                placeBand(*g.header);
            }
            m_groups.push_back({&g, inst.begin, inst.end});
            if (g.repeatHeader && g.header)
                m_paginator.openGroup([this, &g] { return furnitureBands(*g.header); });
            else
                m_paginator.openGroup({});
            if (g.inner)
                layoutGroup(*g.inner, inst);
            else
                layoutRows(*g.data, inst);
            if (inst.end > inst.begin)
                m_cursor[slot] = inst.end - 1;
            if (g.footer)
                placeBand(*g.footer);
            m_paginator.closeGroup();
            m_groups.pop_back();
        }
    }

    // Such a band prints once and not once per row, so both the measuring and the printing loop
    // stop after its first visible row.
    static bool holdsOwnCrossTab(const Band& data)
    {
        for (const CrossTab& table : data.crossTabs)
            if (table.aliasSlot == data.aliasSlot)
                return true;
        return false;
    }

    // Prints the band for each visible row of the range, making it the nearest data band for
    // aggregates meanwhile.
    void layoutRows(const Band& data, RowRange range)
    {
        const Band* previous = m_currentData;
        m_currentData = &data;
        // Numbers start again with each run of rows unless the band lets them run through or
        // leaves the restart to a group.
        if (!data.lineThroughBand && data.lineScopeGroup.isEmpty())
            m_line = 0;
        const size_t slot = size_t(data.aliasSlot);
        for (int r = range.begin; r < range.end; ++r) {
            m_cursor[slot] = r;
            // Counted before the visibility check, so that a condition or handler sees the number
            // the row would get. A hidden row gives it back: of three rows with the second hidden,
            // the others are numbered 1 and 2.
            ++m_line;
            ++m_lineRunning;
            if (!m_builder.visible(data)) {
                --m_line;
                --m_lineRunning;
                continue;
            }
            placeBand(data, true);
            // its cross-table covers every row already
            if (holdsOwnCrossTab(data))
                break;
        }
        // After the first data band of the pass this stays set, so that bands outside any rows,
        // such as a summary, still have a nearest band for their aggregates.
        m_currentData = previous ? previous : &data;
    }


    const ReportLayout::Input& m_in;
    const ReportTemplate& m_t;
    const FieldBindings& m_fields;
    int m_totalPages;
    int m_pagesDone = 0;
    AggregateCache& m_cache;
    // a counting pass that builds nothing only printed pages need
    bool m_skipUnprinted;
    // The current row of each dataset, by alias slot; everything that reads a field depends on it.
    std::vector<int> m_cursor;
    std::vector<OpenGroup> m_groups;
    const Band* m_currentData = nullptr;
    qint64 m_line = 0;
    qint64 m_lineRunning = 0;
    std::vector<int> m_aggregateAlias; // by aggregate id; -2: not looked up yet
    BandBuilder m_builder;
    Paginator m_paginator;
};

// Compares names in any letter case and returns the first match, or -1, which the caller turns
// into an error naming the field.
int columnIndex(const ReportDataSource& src, const QString& name)
{
    const QStringList cols = src.columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Finds the column of every field the template reads; the compiled template
// itself is not touched, so it may serve several runs.
FieldBindings bind(const ReportLayout::Input& in)
{
    const ReportTemplate& t = *in.report;
    // All aliases are checked before any field is bound, because the loop below and the pass use
    // the sources by slot without testing them for null.
    for (size_t i = 0; i < t.aliases.size(); ++i) {
        if (i >= in.sources.size() || !in.sources[i])
            throw ReportError(t.fileName, t.aliases[i].position.line, t.aliases[i].position.column,
                              QStringLiteral("no data given for dataset alias '%1'").arg(t.aliases[i].name));
    }
    FieldBindings fields;
    fields.reserve(qsizetype(t.fieldReferences.size()));
    for (const auto& ref : t.fieldReferences) {
        const int slot = t.aliasSlot(ref.node->name);
        const int column = columnIndex(*in.sources[size_t(slot)], ref.node->field);
        if (column < 0)
            throw ReportError(t.fileName, ref.position.line, ref.position.column,
                              QStringLiteral("unknown field '%1' in dataset '%2'").arg(ref.node->field, ref.node->name));
        fields.insert(ref.node, {slot, column});
    }
    return fields;
}

// Whether an expression reads what the counting pass may see otherwise than
// the printing pass: page and line numbers, the object being printed, and
// that through the script's functions.
class ReadsPassState {
public:
    explicit ReadsPassState(const ReportTemplate& t) : m_t(t), m_checking(t.script.functions().size(), false) {}

    bool operator()(const ExprNode& n)
    {
        using Kind = ExprNode::Kind;
        if ((n.kind == Kind::System && n.system != ExprNode::SystemValue::Now) || n.kind == Kind::Property)
            return true;
        if (n.kind == Kind::ScriptCall && n.index >= 0 && size_t(n.index) < m_checking.size()
            && !m_checking[size_t(n.index)]) {
            m_checking[size_t(n.index)] = true; // a recursive call adds nothing
            const bool reads = (*this)(*m_t.script.functions()[size_t(n.index)].body);
            m_checking[size_t(n.index)] = false;
            if (reads)
                return true;
        }
        return std::any_of(n.children.begin(), n.children.end(),
                           [this](const std::unique_ptr<ExprNode>& c) { return (*this)(*c); });
    }

    // whether an aggregate's argument reads it, wherever the aggregate stands
    bool inAggregate(const ExprNode& n)
    {
        if (n.kind == ExprNode::Kind::Aggregate)
            return (*this)(n);
        return std::any_of(n.children.begin(), n.children.end(),
                           [this](const std::unique_ptr<ExprNode>& c) { return inAggregate(*c); });
    }

private:
    const ReportTemplate& m_t;
    std::vector<bool> m_checking; // by script function
};

// Whether a layout without the counting pass gives the same pages as one
// with it. The counting pass computes the aggregates that the printing pass
// then takes from the cache; an aggregate whose rows or values depend on
// where it is first computed (its argument, or the visibility of the rows of
// its band, reading page or line numbers, the printed object, or a handler
// doing so) may come out otherwise when the printing pass computes it.
bool countingChangesNothing(const ReportTemplate& t)
{
    if (t.aggregateCount == 0)
        return true;
    ReadsPassState reads(t);
    for (const ReportTemplate::ExpressionOrigin& o : t.expressionOrigins)
        if (reads.inAggregate(*o.root))
            return false;
    bool handlers = false;
    for (const Band* b : t.dataBands) {
        if (b->visibleWhen && reads(*b->visibleWhen))
            return false;
        handlers = handlers || b->beforePrintHandler >= 0;
    }
    bool scriptReads = false;
    if (handlers)
        t.script.forEachExpression([&](const ExprNode& n) { scriptReads = scriptReads || reads(n); });
    return !scriptReads;
}

// the page count the printing pass prints: the one known, else a counting pass's
int totalPages(const ReportLayout::Input& input, const FieldBindings& fields, LayoutPass::AggregateCache& cache)
{
    const ReportTemplate& t = *input.report;
    if (!t.usesTotalPages)
        return 0;
    if (input.knownTotalPages >= 0 && countingChangesNothing(t))
        return input.knownTotalPages;
    // the first pass only counts the pages, keeping none
    LayoutPass counting(input, fields, cache, LayoutPass::Counting{});
    counting.run();
    return counting.pagesDone();
}

// A page count given that the printing pass does not reach is a caller's
// fault (other data than the count came from).
void checkKnownTotal(const ReportLayout::Input& input, int pages)
{
    if (input.report->usesTotalPages && input.knownTotalPages >= 0 && pages != input.knownTotalPages)
        throw std::logic_error("ReportLayout: the known page count does not match the layout");
}

// the lines of every wrapping text, for painters (the counting pass, which
// paints nothing, skips this); the texts' glyphs for pages that go straight
// to the files, not for pages kept whole
void breakLines(Page& page, TextMeasurer::Glyphs glyphs)
{
    for (PageItem& item : page.items)
        TextMeasurer::breakLines(item, glyphs);
}

} // namespace

Pages ReportLayout::run(const Input& input)
{
    const FieldBindings fields = bind(input);
    LayoutPass::AggregateCache cache;
    const int total = totalPages(input, fields, cache);
    Pages pages = LayoutPass(input, fields, total, cache).run();
    checkKnownTotal(input, int(pages.size()));
    for (Page& page : pages)
        breakLines(page, TextMeasurer::Glyphs::None);
    return pages;
}

int ReportLayout::run(const Input& input, const PageSink& sink)
{
    const FieldBindings fields = bind(input);
    LayoutPass::AggregateCache cache;
    const int total = totalPages(input, fields, cache);
    LayoutPass pass(input, fields, total, cache, [&sink](Page&& page) {
        breakLines(page, TextMeasurer::Glyphs::ForPdf);
        sink(std::move(page));
    });
    pass.run();
    checkKnownTotal(input, pass.pagesDone());
    return pass.pagesDone();
}

} // namespace zep3::reports
