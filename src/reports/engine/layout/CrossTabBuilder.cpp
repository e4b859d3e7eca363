/*
 * Pivots the rows of a data source into a table of sums and lays it out as boxes, in as many parts
 * as the width demands. A first pass over the rows collects the distinct row and column keys,
 * which are then numbered in sorted order, and a second pass adds each value to its cell and
 * column total. Every part repeats the headers and all rows for its own slice of columns. An
 * unknown field or too many columns ends the build with a ReportError at the table's position.
 */
#include "reports/engine/layout/CrossTabBuilder.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/expr/DisplayFormat.h"
#include "reports/engine/expr/Evaluator.h"
#include "reports/engine/expr/Value.h"
#include "reports/engine/layout/TextMeasurer.h"

#include <QCollator>
#include <algorithm>
#include <map>

namespace zep3::reports {

namespace {

// Order and identity of the keys: the maps treat two values as one key when neither is less. Two
// texts go by the given collator, other pairs by Value::compare. The collator is only pointed to
// and must outlive the maps.
struct ValueLess {
    const QCollator* collator;
    bool operator()(const Value& a, const Value& b) const
    {
        if (a.isString() && b.isString())
            return collator->compare(a.toString(), b.toString()) < 0;
        return a.compare(b) < 0;
    }
};

int column(const ReportDataSource& data, const QString& name, const CrossTab& t, const QString& file)
{
    // The first name that matches without regard to case wins, since databases may return column
    // names in another case than the design uses.
    const QStringList cols = data.columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw ReportError(file, t.position.line, t.position.column,
                      QStringLiteral("unknown field '%1' in dataset '%2'").arg(name, t.alias));
}

} // namespace

std::vector<CrossTabBuilder::Result> CrossTabBuilder::build(const CrossTab& t, const ReportDataSource& data,
                                                            const QLocale& locale, const QString& fileName,
                                                            double availableWidth)
{
    QCollator collator(locale);
    const ValueLess less{&collator};
    const int rowCol = column(data, t.rowField, t, fileName);
    const int cellCol = column(data, t.cellField, t, fileName);
    std::vector<int> colCols;
    for (const QString& f : t.columnFields)
        colCols.push_back(column(data, f, t, fileName));
    // At least one column field is required, as colCols[0] is read for each row. With a single
    // level the second half of every key is null and never affects the order.
    const bool twoLevels = colCols.size() == 2;

    using Key = std::pair<Value, Value>;
    // Ordering by the first level and then the second keeps columns of one first level side by
    // side, which the spanning headers rely on.
    auto keyLess = [&](const Key& a, const Key& b) {
        if (less(a.first, b.first))
            return true;
        if (less(b.first, a.first))
            return false;
        return less(a.second, b.second);
    };
    std::map<Value, int, ValueLess> rowIndex(less);
    std::map<Key, int, decltype(keyLess)> colIndex(keyLess);
    for (int r = 0; r < data.rowCount(); ++r) {
        // The 0 is a placeholder, as positions are known only once all keys are in; a key already
        // present is left alone.
        rowIndex.emplace(Value::fromVariant(data.value(r, rowCol)), 0);
        colIndex.emplace(Key(Value::fromVariant(data.value(r, colCols[0])),
                             twoLevels ? Value::fromVariant(data.value(r, colCols[1])) : Value()), 0);
        // Checked after each row, so a field with far too many values stops the run early. Exactly
        // maxColumns is still allowed.
        if (colIndex.size() > size_t(maxColumns))
            throw ReportError(fileName, t.position.line, t.position.column,
                              QStringLiteral("the cross-table has more than %1 columns").arg(maxColumns));
    }
    // The map iterates in key order, so 2023, 2021, 2022 get 2, 0, 1 and the index equals the
    // printed position.
    int n = 0;
    for (auto& [k, i] : rowIndex)
        i = n++;
    n = 0;
    for (auto& [k, i] : colIndex)
        i = n++;
    const int rows = int(rowIndex.size());
    const int cols = int(colIndex.size());

    // sums per cell; empty where no row contributes
    std::vector<Value> cells(size_t(rows) * size_t(cols));
    // Tells a sum of 0, which prints as a number, from a cell without rows, which prints as an
    // empty box.
    std::vector<bool> filled(cells.size(), false);
    std::vector<Value> totals(size_t(cols), Value::fromInt(0));
    for (int r = 0; r < data.rowCount(); ++r) {
        const int ri = rowIndex.at(Value::fromVariant(data.value(r, rowCol)));
        const int ci = colIndex.at(Key(Value::fromVariant(data.value(r, colCols[0])),
                                       twoLevels ? Value::fromVariant(data.value(r, colCols[1])) : Value()));
        const Value v = Value::fromVariant(data.value(r, cellCol));
        // Cells lie row after row: with 3 columns, row 2 and column 1 give 2 * 3 + 1 = 7.
        const size_t at = size_t(ri) * size_t(cols) + size_t(ci);
        // The first value is taken over as it is, with null counting as 0, and later ones are
        // added to it.
        cells[at] = filled[at] ? Evaluator::binary(ExprNode::Op::Add, cells[at], v) : (v.isNull() ? Value::fromInt(0) : v);
        filled[at] = true;
        totals[size_t(ci)] = Evaluator::binary(ExprNode::Op::Add, totals[size_t(ci)], v);
    }

    std::vector<Key> colKeys(colIndex.size());
    for (const auto& [k, i] : colIndex)
        colKeys[size_t(i)] = k;

    const DisplayFormat format = DisplayFormat::parse(t.cellFormat);
    const double rh = t.rowHeight;
    const double cw = t.cellWidth;
    const double x0 = t.rowHeaderWidth;
    // the columns that fit beside the row headers; the rest go on in further parts
    int perPart = cols;
    // With 190 available, row headers of 40, cells of 25 and t.x at 0, six columns fit; the 0.001
    // keeps a width rounded to 149.9999 from giving five. At least one column is taken even if it
    // is too wide, so the loop below advances.
    if (availableWidth > 0 && cols > 0)
        perPart = std::clamp(int((availableWidth - t.x - x0 + 0.001) / cw), 1, cols);
    // captions wrap to the width of their part and take the height they need
    TextStyle captionStyle = t.headerStyle;
    captionStyle.wordWrap = true;
    const double levelsHeight = twoLevels ? 2 * rh : rh;


    std::vector<Result> parts;
    // Fourteen columns at six a part give 0-5, 6-11 and 12-13. Without any columns one part is
    // still made, because the band builder reads the first part unconditionally.
    for (int first = 0; first < cols || (cols == 0 && parts.empty()); first += std::max(perPart, 1)) {
        const int last = std::min(cols, first + perPart);
        Result out;
        // Takes positions relative to the table and adds its offset. The returned pointer is valid
        // only until the next call, which may reallocate the items.
        auto add = [&](double x, double y, double w, double h, const QString& text, const TextStyle& style) {
            PageItem item;
            item.rect = QRectF(t.x + x, t.y + y, w, h);
            item.text = text;
            item.style = style;
            // a word too wide for its box is set smaller rather than broken
            if (style.wordWrap && style.rotation == 0)
                item.style.fontSize = TextMeasurer::fittingFontSize(text, style, w);
            out.items.push_back(item);
            return &out.items.back();
        };
        auto addNumber = [&](double x, double y, const Value& v, bool bold) {
            TextStyle s = t.cellStyle;
            s.bold = bold;
            PageItem* item = add(x, y, t.cellWidth, t.rowHeight, format.format(v, locale), s);
            if (v.isNumber()) {
                item->isNumber = true;
                item->number = v.toDouble();
                item->numberFormat = format.spreadsheetFormat(v);
            }
        };
        const int span = last - first;
        const double captionWidth = std::max(cw * span, cw);
        const double captionHeight = t.columnCaption.isEmpty()
            ? 0
            : std::max(rh, TextMeasurer::textHeight(t.columnCaption, captionStyle, captionWidth));
        // A tall corner text can make the header higher than caption and levels need. The levels
        // are then placed from the bottom, so they stay directly above the first row: with 20 in
        // all and levels of 10, they start at 10.
        const double headerHeight =
            std::max(captionHeight + levelsHeight, TextMeasurer::textHeight(t.cornerText, captionStyle, x0));
        const double levelsTop = headerHeight - levelsHeight;
        add(0, 0, x0, headerHeight, t.cornerText, captionStyle);
        if (!t.columnCaption.isEmpty())
            add(x0, 0, captionWidth, captionHeight, t.columnCaption, captionStyle);
        // a first level spans its second-level columns (within this part)
        for (int c = first; c < last;) {
            // Equal means neither is less, as in the maps. Keys (2023, 1), (2023, 2), (2024, 1)
            // give a first header two columns wide and a second one column wide.
            int end = c + 1;
            while (end < last && !less(colKeys[size_t(c)].first, colKeys[size_t(end)].first)
                   && !less(colKeys[size_t(end)].first, colKeys[size_t(c)].first))
                ++end;
            add(x0 + (c - first) * cw, levelsTop, cw * (end - c), rh,
                DisplayFormat::plain(colKeys[size_t(c)].first, locale), t.headerStyle);
            if (twoLevels)
                for (int k = c; k < end; ++k)
                    add(x0 + (k - first) * cw, levelsTop + rh, cw, rh,
                        DisplayFormat::plain(colKeys[size_t(k)].second, locale), t.headerStyle);
            c = end;
        }
        double y = headerHeight;
        for (const auto& [rowValue, ri] : rowIndex) {
            add(0, y, x0, rh, DisplayFormat::plain(rowValue, locale), t.headerStyle);
            for (int ci = first; ci < last; ++ci) {
                // The index uses the full column count, not that of the part, because the cells
                // are stored for the whole table.
                const size_t at = size_t(ri) * size_t(cols) + size_t(ci);
                if (filled[at])
                    addNumber(x0 + (ci - first) * cw, y, cells[at], false);
                else
                    add(x0 + (ci - first) * cw, y, cw, rh, QString(), t.cellStyle);
            }
            y += rh;
        }
        TextStyle totalHeader = t.headerStyle;
        totalHeader.bold = true;
        add(0, y, x0, rh, t.totalCaption, totalHeader);
        for (int ci = first; ci < last; ++ci)
            addNumber(x0 + (ci - first) * cw, y, totals[size_t(ci)], false);
        y += rh;
        // Includes the table's offset, so it is measured from the band's top and can be compared
        // with the band's height.
        out.height = t.y + y;
        parts.push_back(std::move(out));
        if (cols == 0)
            break;
    }
    return parts;
}

} // namespace zep3::reports
