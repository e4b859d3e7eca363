#include "reports/engine/layout/CrossTabBuilder.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/expr/DisplayFormat.h"
#include "reports/engine/expr/Evaluator.h"
#include "reports/engine/expr/Value.h"

#include <QCollator>
#include <algorithm>
#include <map>

namespace zep3::reports {

namespace {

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
    const QStringList cols = data.columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw ReportError(file, t.position.line, t.position.column,
                      QStringLiteral("unknown field '%1' in dataset '%2'").arg(name, t.alias));
}

} // namespace

CrossTabBuilder::Result CrossTabBuilder::build(const CrossTab& t, const ReportDataSource& data, const QLocale& locale,
                                               const QString& fileName)
{
    QCollator collator(locale);
    const ValueLess less{&collator};
    const int rowCol = column(data, t.rowField, t, fileName);
    const int cellCol = column(data, t.cellField, t, fileName);
    std::vector<int> colCols;
    for (const QString& f : t.columnFields)
        colCols.push_back(column(data, f, t, fileName));
    const bool twoLevels = colCols.size() == 2;

    using Key = std::pair<Value, Value>;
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
        rowIndex.emplace(Value::fromVariant(data.value(r, rowCol)), 0);
        colIndex.emplace(Key(Value::fromVariant(data.value(r, colCols[0])),
                             twoLevels ? Value::fromVariant(data.value(r, colCols[1])) : Value()), 0);
    }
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
    std::vector<bool> filled(cells.size(), false);
    std::vector<Value> totals(size_t(cols), Value::fromInt(0));
    for (int r = 0; r < data.rowCount(); ++r) {
        const int ri = rowIndex.at(Value::fromVariant(data.value(r, rowCol)));
        const int ci = colIndex.at(Key(Value::fromVariant(data.value(r, colCols[0])),
                                       twoLevels ? Value::fromVariant(data.value(r, colCols[1])) : Value()));
        const Value v = Value::fromVariant(data.value(r, cellCol));
        const size_t at = size_t(ri) * size_t(cols) + size_t(ci);
        cells[at] = filled[at] ? Evaluator::binary(ExprNode::Op::Add, cells[at], v) : (v.isNull() ? Value::fromInt(0) : v);
        filled[at] = true;
        totals[size_t(ci)] = Evaluator::binary(ExprNode::Op::Add, totals[size_t(ci)], v);
    }

    const DisplayFormat format = DisplayFormat::parse(t.cellFormat);
    Result out;
    auto add = [&](double x, double y, double w, double h, const QString& text, const TextStyle& style) {
        PageItem item;
        item.rect = QRectF(t.x + x, t.y + y, w, h);
        item.text = text;
        item.style = style;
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

    const double rh = t.rowHeight;
    const double cw = t.cellWidth;
    const double x0 = t.rowHeaderWidth;
    double y = 0;
    const int headerRows = (t.columnCaption.isEmpty() ? 0 : 1) + (twoLevels ? 2 : 1);
    add(0, 0, x0, rh * headerRows, t.cornerText, t.headerStyle);
    if (!t.columnCaption.isEmpty()) {
        add(x0, y, std::max(cw * cols, cw), rh, t.columnCaption, t.headerStyle);
        y += rh;
    }
    // first level spans its second-level columns
    int c = 0;
    for (auto it = colIndex.begin(); it != colIndex.end();) {
        auto end = it;
        int span = 0;
        while (end != colIndex.end() && !less(it->first.first, end->first.first) && !less(end->first.first, it->first.first)) {
            ++end;
            ++span;
        }
        add(x0 + c * cw, y, cw * span, rh, DisplayFormat::plain(it->first.first, locale), t.headerStyle);
        if (twoLevels) {
            int k = c;
            for (auto j = it; j != end; ++j, ++k)
                add(x0 + k * cw, y + rh, cw, rh, DisplayFormat::plain(j->first.second, locale), t.headerStyle);
        }
        c += span;
        it = end;
    }
    y += twoLevels ? 2 * rh : rh;

    for (const auto& [rowValue, ri] : rowIndex) {
        add(0, y, x0, rh, DisplayFormat::plain(rowValue, locale), t.headerStyle);
        for (int ci = 0; ci < cols; ++ci) {
            const size_t at = size_t(ri) * size_t(cols) + size_t(ci);
            if (filled[at])
                addNumber(x0 + ci * cw, y, cells[at], false);
            else
                add(x0 + ci * cw, y, cw, rh, QString(), t.cellStyle);
        }
        y += rh;
    }
    TextStyle totalHeader = t.headerStyle;
    totalHeader.bold = true;
    add(0, y, x0, rh, t.totalCaption, totalHeader);
    for (int ci = 0; ci < cols; ++ci)
        addNumber(x0 + ci * cw, y, totals[size_t(ci)], false);
    y += rh;
    out.height = t.y + y;
    return out;
}

} // namespace zep3::reports
