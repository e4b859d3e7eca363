#include "reports/engine/export/XlsxExporter.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/export/CellGrid.h"
#include "reports/engine/export/OutputFile.h"

#include <QFile>
#include <QHash>
#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <vector>

namespace zep3::reports {

namespace {

// Packs a colour as 0xRRGGBB and drops its alpha: 255, 128, 0 gives 0xFF8000.
uint32_t rgb(const QColor& c)
{
    return (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | uint32_t(c.blue());
}

// Everything that makes two cells' formats differ.
struct FormatKey {
    QString fontFamily;
    double fontSize;
    QRgb color;
    QRgb fill; // 0 when there is none (a valid fill is opaque)
    QRgb frameColor;
    int frameSides;
    int flags; // bold, italic, underline, wrap
    int hAlign;
    int vAlign;
    int rotation;
    // Empty for a text cell, so a leftover number format does not split equal looks.
    QString numberFormat;

    bool operator==(const FormatKey&) const = default;
};

// Hashes the same fields that operator== compares. A property newly set in FormatCache::get() has
// to join FormatKey, or cells that differ only in it would share whichever format was made first.
size_t qHash(const FormatKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.fontFamily, k.fontSize, k.color, k.fill, k.frameColor, k.frameSides, k.flags, k.hAlign,
                      k.vAlign, k.rotation, k.numberFormat);
}

// A line break shows in a cell only when its format wraps, so a text with one wraps whatever its
// style says.
bool wraps(const PageItem& item)
{
    return item.style.wordWrap || item.text.contains(u'\n');
}

// Formats are workbook objects; equal looks share one.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook* wb) : m_wb(wb) {}

    // null when the workbook cannot take another format
    lxw_format* get(const PageItem& item)
    {
        const TextStyle& s = item.style;
        const bool wrap = wraps(item);
        // The flags take one bit each, so bold with wrap is 1 + 8 = 9. wrap depends on the text
        // too, so items of one style can need two formats.
        const FormatKey key{s.fontFamily,
                            s.fontSize,
                            s.color.rgba(),
                            s.fill.isValid() ? s.fill.rgba() : 0u,
                            s.frameColor.rgba(),
                            s.frameSides,
                            int(s.bold) | int(s.italic) << 1 | int(s.underline) << 2 | int(wrap) << 3,
                            int(s.hAlign),
                            int(s.vAlign),
                            s.rotation,
                            item.isNumber ? item.numberFormat : QString()};
        const auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it.value();
        lxw_format* f = workbook_add_format(m_wb);
        if (!f)
            return nullptr;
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
        if (wrap)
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
    // The workbook owns the formats and frees them when it is closed, so the cache must not be
    // used after that.
    QHash<FormatKey, lxw_format*> m_formats;
};

// Excel column width in characters of the default font for a width in mm.
double columnChars(double mm)
{
    // At 96 dpi a character is taken as 7 pixels, with 5 more as padding: 25.4 mm is 96 pixels, so
    // (96 - 5) / 7 = 13 characters. A 1 mm column would come out negative and gets 0.1, since a
    // width of 0 hides a column.
    const double pixels = mm / 25.4 * 96.0;
    return std::max(0.1, (pixels - 5.0) / 7.0);
}

// The spreadsheet's paper code of a page size (portrait mm), 0 for the printer's default.
int paperCode(QSizeF size)
{
    // Orientation is set separately on the sheet, so 420 x 297 is looked up as 297 x 420 and gives
    // 8. Sizes less than 1 mm off still match.
    if (size.width() > size.height())
        size.transpose();
    struct Paper {
        double width, height;
        int code;
    };
    static const Paper papers[] = {{210, 297, 9}, {297, 420, 8}, {148, 210, 11}};
    for (const Paper& p : papers)
        if (std::abs(size.width() - p.width) < 1 && std::abs(size.height() - p.height) < 1)
            return p.code;
    return 0;
}

// A text as the sheet takes it: no NUL (it would cut the text short).
QByteArray cellText(const QString& text)
{
    if (!text.contains(QChar(0)))
        return text.toUtf8();
    QString clean = text;
    clean.remove(QChar(0));
    return clean.toUtf8();
}

// Standard error goes nowhere while it lives (the library reports its
// failures there besides returning them).
class LibraryMessagesSilenced {
public:
    LibraryMessagesSilenced()
    {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~LibraryMessagesSilenced()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    LibraryMessagesSilenced(const LibraryMessagesSilenced&) = delete;
    LibraryMessagesSilenced& operator=(const LibraryMessagesSilenced&) = delete;

private:
    int saved_ = -1;
};

// A spreadsheet cell holds at most this many characters.
constexpr int maxCellText = 32767;

} // namespace

void XlsxExporter::exportPages(const Pages& pages, const QString& fileName, const PageProgress& onPage) const
{
    // refused before anything is written: the format would keep the cell empty
    for (size_t p = 0; p < pages.size(); ++p)
        for (const PageItem& item : pages[p].items)
            if (item.text.size() > maxCellText)
                throw ReportError(QStringLiteral("Tekst na stronie %1 („%2…”) ma %3 znaków, a komórka arkusza mieści "
                                                 "najwyżej %4; nie można zapisać arkusza %5.")
                                      .arg(QString::number(p + 1), item.text.left(40).simplified(),
                                           QString::number(item.text.size()), QString::number(maxCellText), fileName));

    const CellGrid grid = CellGrid::build(pages);
    OutputFile output(fileName);
    const auto check = [&](lxw_error error) {
        if (error != LXW_NO_ERROR)
            output.fail(QString::fromUtf8(lxw_strerror(error)));
    };
    if (grid.columnWidths().size() > LXW_COL_MAX || grid.rowHeights().size() > LXW_ROW_MAX)
        output.fail(QStringLiteral("raport ma %1 wierszy i %2 kolumn, a arkusz mieści %3 wierszy i %4 kolumn")
                        .arg(grid.rowHeights().size())
                        .arg(grid.columnWidths().size())
                        .arg(LXW_ROW_MAX)
                        .arg(LXW_COL_MAX));

    const QByteArray path = QFile::encodeName(output.temporaryPath());
    // The library prints its own "[ERROR]" lines on standard error; the
    // failure reaches the user as one message of ours instead.
    const LibraryMessagesSilenced quiet;
    // Constant memory: the library keeps only the row being written (rows
    // in order, a row once left cannot be written again), so a sheet of
    // millions of cells needs no more memory than one of a few.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
    if (!wb)
        output.fail();
    // closes (and frees) the workbook however the export ends
    struct Closer {
        lxw_workbook* wb;
        ~Closer()
        {
            if (wb)
                workbook_close(wb);
        }
    } closer{wb};

    // a null properties pointer crashes the library: always pass a struct
    lxw_doc_properties properties{};
    char creator[] = "ZEP3";
    properties.author = creator;
    check(workbook_set_properties(wb, &properties));
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Raport");
    if (!ws)
        output.fail();

    // printed on the report's own paper and margins, one page wide: the cells
    // are a little wider than the boxes they come from
    if (!pages.empty()) {
        const Page& first = pages.front();
        if (const int code = paperCode(first.size))
            worksheet_set_paper(ws, uint8_t(code));
        if (first.size.width() > first.size.height())
            worksheet_set_landscape(ws);
        else
            worksheet_set_portrait(ws);
        const QMarginsF m = first.margins;
        worksheet_set_margins(ws, m.left() / 25.4, m.right() / 25.4, m.top() / 25.4, m.bottom() / 25.4);
        worksheet_fit_to_pages(ws, 1, 0);
    }

    for (size_t c = 0; c < grid.columnWidths().size(); ++c)
        check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), columnChars(grid.columnWidths()[c]), nullptr));

    // The cells row by row. A merged range is handed to the library on its
    // last row: the library takes a range only while that row is not left
    // yet, and pads the range with blanks (those on rows already left it
    // drops), so on that row it comes before the cells of the row.
    const std::vector<CellGrid::Placement>& placements = grid.placements();
    std::vector<size_t> byFirstRow(placements.size());
    for (size_t i = 0; i < byFirstRow.size(); ++i)
        byFirstRow[i] = i;
    std::stable_sort(byFirstRow.begin(), byFirstRow.end(), [&](size_t a, size_t b) {
        return placements[a].firstRow < placements[b].firstRow;
    });
    std::vector<size_t> spanning; // merged over the current row, begun on an earlier one
    FormatCache formats(wb);
    const auto formatOf = [&](const CellGrid::Placement& pl) {
        lxw_format* f = formats.get(pages[pl.page].items[pl.item]);
        if (!f)
            output.fail();
        return f;
    };
    const auto writeBlanks = [&](lxw_row_t row, int from, int to, lxw_format* f) {
        for (int c = from; c <= to; ++c)
            check(worksheet_write_blank(ws, row, lxw_col_t(c), f));
    };
    size_t next = 0;
    size_t page = 0;
    std::vector<size_t> starting, ending;
    for (size_t r = 0; r < grid.rowHeights().size(); ++r) {
        const auto row = lxw_row_t(r);
        check(worksheet_set_row(ws, row, grid.rowHeights()[r] * 72.0 / 25.4, nullptr));
        starting.clear();
        for (; next < byFirstRow.size() && size_t(placements[byFirstRow[next]].firstRow) == r; ++next)
            starting.push_back(byFirstRow[next]);
        ending.clear();
        for (const size_t i : spanning)
            if (size_t(placements[i].lastRow) == r)
                ending.push_back(i);
        for (const size_t i : starting)
            if (placements[i].merged() && size_t(placements[i].lastRow) == r)
                ending.push_back(i);
        for (const size_t i : ending) {
            const CellGrid::Placement& pl = placements[i];
            check(worksheet_merge_range(ws, lxw_row_t(pl.firstRow), lxw_col_t(pl.firstColumn), lxw_row_t(pl.lastRow),
                                        lxw_col_t(pl.lastColumn), "", formatOf(pl)));
        }
        for (const size_t i : spanning) {
            const CellGrid::Placement& pl = placements[i];
            writeBlanks(row, pl.firstColumn, pl.lastColumn, formatOf(pl));
        }
        for (const size_t i : starting) {
            const CellGrid::Placement& pl = placements[i];
            for (; onPage && page < pl.page; ++page)
                onPage(int(page) + 1, int(pages.size()));
            const PageItem& item = pages[pl.page].items[pl.item];
            lxw_format* f = formatOf(pl);
            const auto column = lxw_col_t(pl.firstColumn);
            if (item.isNumber && std::isfinite(item.number))
                check(worksheet_write_number(ws, row, column, item.number, f));
            else if (!item.text.isEmpty())
                check(worksheet_write_string(ws, row, column, cellText(item.text).constData(), f));
            else
                check(worksheet_write_blank(ws, row, column, f));
            writeBlanks(row, pl.firstColumn + 1, pl.lastColumn, f);
        }
        std::erase_if(spanning, [&](size_t i) { return size_t(placements[i].lastRow) <= r; });
        for (const size_t i : starting)
            if (size_t(placements[i].lastRow) > r)
                spanning.push_back(i);
    }

    // a break above the first row of every page but the first (the format keeps 1,023)
    std::vector<lxw_row_t> breaks;
    for (size_t p = 1; p < grid.pageFirstRows().size() && breaks.size() < LXW_BREAKS_MAX; ++p)
        if (grid.pageFirstRows()[p] > 0 && (breaks.empty() || breaks.back() != lxw_row_t(grid.pageFirstRows()[p])))
            breaks.push_back(lxw_row_t(grid.pageFirstRows()[p]));
    breaks.push_back(0);
    if (breaks.size() > 1)
        check(worksheet_set_h_pagebreaks(ws, breaks.data()));

    for (; onPage && page < pages.size(); ++page)
        onPage(int(page) + 1, int(pages.size()));

    closer.wb = nullptr;
    errno = 0;
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        // a full disk or the file-size limit: the system's reason, in Polish
        if (errno != 0)
            output.failWith(errno);
        output.fail(QString::fromUtf8(lxw_strerror(err)));
    }
    output.commit();
}

} // namespace zep3::reports
