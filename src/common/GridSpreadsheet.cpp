/*
 * Turns what a table view shows into clipboard data or a workbook. Both ways start at table(),
 * which reads the view and its model into a SheetTable, deciding there which cells are numbers;
 * tsv(), html() and writeXlsx() work from that snapshot alone and never touch the view. The copy
 * actions pass it through toClipboard(), the export through writeXlsx() once a path is chosen. The
 * helper and its three actions are children of the view, and view_ is checked before each use of
 * the grid.
 */
#include "common/GridSpreadsheet.h"

#include "common/ErrorText.h"
#include "common/MessageBoxes.h"
#include "common/SaveFileChooser.h"
#include "common/StatusMessage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QTableView>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const QLocale& polish()
{
    static const QLocale locale(QLocale::Polish, QLocale::Poland);
    return locale;
}

// The number a number cell (aligned right or centred) shows, read as the grid wrote it
// (the program's locale) or in the Polish format; "+72,5" is a number too.
std::optional<double> numberOf(const QString& shown)
{
    // Each locale is tried with group separators refused. Under an English program locale "1,234"
    // would otherwise pass as 1234; refused there, it goes on to the Polish reading, 1.234. A text
    // that neither locale reads gives no number, and the cell stays text.
    QString text = shown.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(u'+'))
        text.remove(0, 1);
    for (QLocale locale : {QLocale(), polish()}) {
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = locale.toDouble(text, &ok);
        if (ok && std::isfinite(value))
            return value;
    }
    return std::nullopt;
}

QString flattened(QString text)
{
    // Each character is replaced one for one, so a Windows line break becomes two blanks. tsv()
    // relies on this: it joins cells without quoting, and a tab or line break left inside one
    // would shift the columns or split the row.
    text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

} // namespace

GridSpreadsheet::GridSpreadsheet(QTableView* view) : QObject(view), view_(view)
{
    setObjectName(QStringLiteral("GridSpreadsheet"));
    // Without this policy the view does not emit customContextMenuRequested, and showMenu() would
    // never run.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &GridSpreadsheet::showMenu);

    auto* copy = new QAction(QStringLiteral("Kopiuj do arkusza"), view);
    copy->setObjectName(QStringLiteral("ActionKopiujDoArkusza"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, &GridSpreadsheet::copySelected);
    auto* copyAll = new QAction(QStringLiteral("Kopiuj do arkusza wszystkie wiersze"), view);
    copyAll->setObjectName(QStringLiteral("ActionKopiujWszystkieDoArkusza"));
    copyAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(copyAll, &QAction::triggered, this, &GridSpreadsheet::copyAll);
    auto* xlsx = new QAction(QStringLiteral("Eksportuj do XLSX…"), view);
    xlsx->setObjectName(QStringLiteral("ActionEksportujDoXlsx"));
    connect(xlsx, &QAction::triggered, this, &GridSpreadsheet::exportXlsx);
    own_ = {copy, copyAll, xlsx};
    for (QAction* action : own_) {
        // The shortcut works only while the view itself has the focus, so several grids in one
        // window can share Ctrl+C without becoming ambiguous. The action must also be added to the
        // view, since the menu exists only while it is open.
        action->setShortcutContext(Qt::WidgetShortcut);
        view->addAction(action);
    }
}

GridSpreadsheet* GridSpreadsheet::install(QTableView* view)
{
    // The object name set in the constructor is the key here. Only direct children are searched,
    // so the helper of a grid nested inside this one is not taken for its own.
    if (auto* existing = view->findChild<GridSpreadsheet*>(QStringLiteral("GridSpreadsheet"), Qt::FindDirectChildrenOnly))
        return existing;
    return new GridSpreadsheet(view);
}

void GridSpreadsheet::addAction(QAction* action)
{
    if (!view_)
        return;
    action->setShortcutContext(Qt::WidgetShortcut);
    view_->addAction(action);
    // Only the pointer is kept and ownership does not change, so the action must live as long as
    // the menu can be opened.
    extra_.append(action);
}

void GridSpreadsheet::showMenu(const QPoint& at)
{
    if (!view_)
        return;
    QMenu menu(view_);
    menu.setObjectName(QStringLiteral("MenuArkusz"));
    for (QAction* action : own_)
        menu.addAction(action);
    if (!extra_.isEmpty()) {
        menu.addSeparator();
        for (QAction* action : extra_)
            menu.addAction(action);
    }
    // The position comes in viewport coordinates, as for every scroll area; mapping from the view
    // itself would be off by the height of the header.
    menu.exec(view_->viewport()->mapToGlobal(at));
}

SheetTable GridSpreadsheet::table(const QTableView* view, bool selectedOnly)
{
    SheetTable table;
    const QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return table;
    const QHeaderView* header = view->horizontalHeader();
    QList<int> columns;
    // Walks the header by visual position and stores logical indexes: the model knows only the
    // logical ones, while dragged columns change only the visual ones.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !view->isColumnHidden(logical))
            columns.append(logical);
    }
    for (int column : columns)
        table.titles.append(flattened(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));

    QList<int> rows;
    if (selectedOnly && view->selectionModel()) {
        // The selection lists cells in no fixed order and a row once per selected cell; cells in
        // rows 7, 2 and 2 give rows 2 and 7 after the sort.
        for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
            if (!rows.contains(index.row()))
                rows.append(index.row());
        std::sort(rows.begin(), rows.end());
    }
    // Also reached when a selection was asked for but is empty, so Ctrl+C with nothing selected
    // copies every row.
    if (rows.isEmpty())
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(row);

    for (int row : rows) {
        if (view->isRowHidden(row))
            continue;
        QList<SheetCell> cells;
        for (int column : columns) {
            const QModelIndex index = model->index(row, column);
            SheetCell cell;
            cell.text = flattened(index.data(Qt::DisplayRole).toString());
            // A model that gives no alignment yields 0 here, and the cell stays text.
            const int alignment = index.data(Qt::TextAlignmentRole).toInt();
            // the grids align numbers right (or centre short ones, "Sem."), texts left
            if (alignment & (Qt::AlignRight | Qt::AlignHCenter))
                cell.number = numberOf(cell.text);
            cells.append(cell);
        }
        table.rows.append(cells);
    }
    return table;
}

QString GridSpreadsheet::polishNumber(double value)
{
    // the shortest text that reads back as the value, never in exponent form
    QString text;
    for (int decimals = 0; decimals <= 15; ++decimals) {
        text = QString::number(value, 'f', decimals);
        if (text.toDouble() == value)
            break;
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(u'.', u',');
}

QString GridSpreadsheet::tsv(const SheetTable& table)
{
    QString out = table.titles.join(u'\t') + u'\n';
    for (const auto& row : table.rows) {
        QStringList cells;
        for (const SheetCell& cell : row)
            cells.append(cell.number ? polishNumber(*cell.number) : cell.text);
        out += cells.join(u'\t') + u'\n';
    }
    return out;
}

void GridSpreadsheet::writeXlsx(const SheetTable& table, const QString& path)
{
    const QString where = QDir::toNativeSeparators(path);
    const QString cannotWrite = QStringLiteral("Nie można zapisać pliku %1. Sprawdź, czy folder istnieje, czy wolno w nim "
                                               "zapisywać i czy jest miejsce na dysku.")
                                    .arg(where);
    const QFileInfo target(path);
    // Checked ahead so that the message can name the missing folder instead of listing possible
    // causes.
    if (!target.absoluteDir().exists())
        throw std::runtime_error(QStringLiteral("Nie można zapisać pliku %1: folder %2 nie istnieje.")
                                     .arg(where, QDir::toNativeSeparators(target.absolutePath()))
                                     .toStdString());
    const QString partial = path + QStringLiteral(".part");
    // Clears a partial file left by an earlier, interrupted export.
    QFile::remove(partial);
    const QByteArray partialName = QFile::encodeName(partial);
    lxw_workbook* workbook = workbook_new(partialName.constData());
    if (!workbook)
        throw std::runtime_error(cannotWrite.toStdString());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Arkusz1");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    QList<int> widths;
    for (int c = 0; c < table.titles.size(); ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), table.titles[c].toUtf8().constData(), bold);
        widths.append(int(table.titles[c].size()));
    }
    for (int r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const SheetCell& cell = row[c];
            // Row 0 holds the titles, so data row r lands in sheet row r + 1.
            const auto sheetRow = lxw_row_t(r + 1);
            if (cell.number)
                worksheet_write_number(sheet, sheetRow, lxw_col_t(c), *cell.number, nullptr);
            else if (!cell.text.isEmpty())
                worksheet_write_string(sheet, sheetRow, lxw_col_t(c), cell.text.toUtf8().constData(), nullptr);
            if (c < widths.size())
                widths[c] = std::max(widths[c], int(cell.text.size()));
        }
    }
    // Widths are counted in characters of the shown text, plus 2 for air, and capped: a longest
    // text of 12 gives 14, one of 80 gives 60.
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(60, widths[c] + 2), nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    // The library assembles the file only now, so a full disk or a forbidden folder shows up here.
    // The call also frees the workbook with its sheet and formats; none may be used afterwards.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(partial);
        throw std::runtime_error(cannotWrite.toStdString());
    }
    // QFile::rename does not overwrite, so the old file must go first. If it cannot be removed,
    // the rename is not tried and the old file stays.
    if ((QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw std::runtime_error(QStringLiteral("Nie można zastąpić pliku %1. Sprawdź, czy nie jest otwarty w innym "
                                                "programie.")
                                     .arg(where)
                                     .toStdString());
    }
}

QString GridSpreadsheet::html(const SheetTable& table)
{
    // Spreadsheets take this flavour of a paste first: a text cell is marked
    // as text, so that a code of digits ("0123") keeps its zeros.
    QString out = QStringLiteral("<table><tr>");
    for (const QString& title : table.titles)
        out += QStringLiteral("<th>") + title.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>");
    for (const auto& row : table.rows) {
        out += QStringLiteral("<tr>");
        for (const SheetCell& cell : row) {
            // A number needs no escaping, as polishNumber() writes only digits, a minus and a
            // comma.
            if (cell.number)
                out += QStringLiteral("<td>") + polishNumber(*cell.number) + QStringLiteral("</td>");
            else
                out += QStringLiteral("<td style=\"mso-number-format:'\\@'\">") + cell.text.toHtmlEscaped()
                       + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table>");
}

void GridSpreadsheet::toClipboard(const SheetTable& table)
{
    auto* data = new QMimeData;
    data->setText(tsv(table));
    data->setHtml(html(table));
    // The clipboard takes ownership of data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void GridSpreadsheet::copySelected()
{
    if (view_)
        toClipboard(table(view_, true));
}

void GridSpreadsheet::copyAll()
{
    if (view_)
        toClipboard(table(view_, false));
}

void GridSpreadsheet::exportXlsx()
{
    if (!view_)
        return;
    QTableView* view = view_;
    runShowingErrors(view, [view] {
        QString path = SaveFileChooser::choose(view->window(), QStringLiteral("Eksportuj do XLSX"),
                                               QStringLiteral("Skoroszyt XLSX (*.xlsx)"));
        if (path.isEmpty())
            return;
        // Any other ending is kept and extended: "raport.xls" becomes "raport.xls.xlsx", while
        // "RAPORT.XLSX" stays as it is.
        if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
            path += QStringLiteral(".xlsx");
        // The grid is read after the dialog closes. What writeXlsx() throws leaves the lambda for
        // runShowingErrors, and the status message is then skipped.
        writeXlsx(table(view, false), path);
        showStatusMessage(view, QStringLiteral("Zapisano %1").arg(QDir::toNativeSeparators(path)));
    });
}
