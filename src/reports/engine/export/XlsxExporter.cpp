#include "reports/engine/export/XlsxExporter.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/export/CellGrid.h"

#include <QFile>
#include <QHash>
#include <xlsxwriter.h>

namespace zep3::reports {

namespace {

uint32_t rgb(const QColor& c)
{
    return (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | uint32_t(c.blue());
}

// Formats are workbook objects; equal looks share one.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook* wb) : m_wb(wb) {}

    lxw_format* get(const PageItem& item)
    {
        const TextStyle& s = item.style;
        const QString key = QStringLiteral("%1|%2|%3%4%5|%6|%7|%8|%9|%10|%11|%12|%13|%14")
                                .arg(s.fontFamily)
                                .arg(s.fontSize)
                                .arg(int(s.bold))
                                .arg(int(s.italic))
                                .arg(int(s.underline))
                                .arg(s.color.name())
                                .arg(s.fill.isValid() ? s.fill.name() : QString())
                                .arg(s.frameSides)
                                .arg(s.frameColor.name())
                                .arg(int(s.hAlign))
                                .arg(int(s.vAlign))
                                .arg(int(s.wordWrap || item.text.contains(u'\n')))
                                .arg(s.rotation)
                                .arg(item.isNumber ? item.numberFormat : QString());
        const auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it.value();
        lxw_format* f = workbook_add_format(m_wb);
        const QByteArray family = s.fontFamily.toUtf8();
        format_set_font_name(f, family.constData());
        format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        if (s.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.color != Qt::black)
            format_set_font_color(f, rgb(s.color));
        if (s.fill.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, rgb(s.fill));
        }
        const uint32_t frame = rgb(s.frameColor);
        if (s.frameSides & TextStyle::Left) {
            format_set_left(f, LXW_BORDER_THIN);
            format_set_left_color(f, frame);
        }
        if (s.frameSides & TextStyle::Right) {
            format_set_right(f, LXW_BORDER_THIN);
            format_set_right_color(f, frame);
        }
        if (s.frameSides & TextStyle::Top) {
            format_set_top(f, LXW_BORDER_THIN);
            format_set_top_color(f, frame);
        }
        if (s.frameSides & TextStyle::Bottom) {
            format_set_bottom(f, LXW_BORDER_THIN);
            format_set_bottom_color(f, frame);
        }
        switch (s.hAlign) {
        case TextStyle::HAlign::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case TextStyle::HAlign::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case TextStyle::HAlign::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        case TextStyle::HAlign::Justify:
            format_set_align(f, LXW_ALIGN_JUSTIFY);
            break;
        }
        switch (s.vAlign) {
        case TextStyle::VAlign::Top:
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            break;
        case TextStyle::VAlign::Center:
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            break;
        case TextStyle::VAlign::Bottom:
            format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
            break;
        }
        if (s.wordWrap || item.text.contains(u'\n'))
            format_set_text_wrap(f);
        if (s.rotation == 90)
            format_set_rotation(f, 90);
        if (item.isNumber && !item.numberFormat.isEmpty()) {
            const QByteArray nf = item.numberFormat.toUtf8();
            format_set_num_format(f, nf.constData());
        }
        m_formats.insert(key, f);
        return f;
    }

private:
    lxw_workbook* m_wb;
    QHash<QString, lxw_format*> m_formats;
};

// Excel column width in characters of the default font for a width in mm.
double columnChars(double mm)
{
    const double pixels = mm / 25.4 * 96.0;
    return std::max(0.1, (pixels - 5.0) / 7.0);
}

} // namespace

void XlsxExporter::exportPages(const Pages& pages, const QString& fileName) const
{
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* wb = workbook_new(path.constData());
    if (!wb)
        throw ReportError(QStringLiteral("Nie można zapisać arkusza %1.").arg(fileName));
    // a null properties pointer crashes the library: always pass a struct
    lxw_doc_properties properties{};
    char creator[] = "ZEP3";
    properties.author = creator;
    workbook_set_properties(wb, &properties);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Raport");
    worksheet_set_paper(ws, 9); // A4
    if (!pages.empty() && pages.front().size.width() > pages.front().size.height())
        worksheet_set_landscape(ws);
    worksheet_set_margins(ws, 0.4, 0.4, 0.4, 0.4);

    const CellGrid grid = CellGrid::build(pages);
    for (size_t c = 0; c < grid.columnWidths().size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), columnChars(grid.columnWidths()[c]), nullptr);
    for (size_t r = 0; r < grid.rowHeights().size(); ++r)
        worksheet_set_row(ws, lxw_row_t(r), grid.rowHeights()[r] * 72.0 / 25.4, nullptr);

    FormatCache formats(wb);
    for (const CellGrid::Placement& pl : grid.placements()) {
        const PageItem& item = pages[pl.page].items[pl.item];
        lxw_format* f = formats.get(item);
        const QByteArray text = item.text.toUtf8();
        if (pl.merged())
            worksheet_merge_range(ws, lxw_row_t(pl.firstRow), lxw_col_t(pl.firstColumn), lxw_row_t(pl.lastRow),
                                  lxw_col_t(pl.lastColumn), "", f);
        if (item.isNumber)
            worksheet_write_number(ws, lxw_row_t(pl.firstRow), lxw_col_t(pl.firstColumn), item.number, f);
        else if (!item.text.isEmpty())
            worksheet_write_string(ws, lxw_row_t(pl.firstRow), lxw_col_t(pl.firstColumn), text.constData(), f);
        else if (!pl.merged())
            worksheet_write_blank(ws, lxw_row_t(pl.firstRow), lxw_col_t(pl.firstColumn), f);
    }

    // a break above the first row of every page but the first
    std::vector<lxw_row_t> breaks;
    for (size_t p = 1; p < grid.pageFirstRows().size() && breaks.size() < 1023; ++p)
        if (grid.pageFirstRows()[p] > 0 && (breaks.empty() || breaks.back() != lxw_row_t(grid.pageFirstRows()[p])))
            breaks.push_back(lxw_row_t(grid.pageFirstRows()[p]));
    breaks.push_back(0);
    if (breaks.size() > 1)
        worksheet_set_h_pagebreaks(ws, breaks.data());

    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Nie można zapisać arkusza %1: %2.").arg(fileName, QString::fromUtf8(lxw_strerror(err))));
}

} // namespace zep3::reports
