#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class QAction;
class QMenu;
class QPoint;
class QTableView;

// One cell as a spreadsheet gets it: its text as the grid shows it and, for
// a number column, the number it stands for.
struct SheetCell {
    QString text;
    std::optional<double> number;
};

// The column titles and rows of a grid, in the order the grid shows them.
struct SheetTable {
    QStringList titles;
    QList<QList<SheetCell>> rows;
};

// "Kopiuj do arkusza" and "Eksportuj do XLSX…" of a grid: its context menu
// and Ctrl+C copy the selected rows (Ctrl+Shift+C, or no selection: every
// row the grid lists) with the column titles as tab-separated text, numbers
// with the decimal comma, so that a paste into a spreadsheet gives numbers;
// the export writes the listed rows, filtered and ordered as shown, into an
// XLSX file with numbers as numbers. Hidden columns are left out, the others
// come in the order the grid shows them. A cell aligned right or centred
// whose text is a number is a number; every other cell is text.
class GridSpreadsheet : public QObject {
    Q_OBJECT
public:
    // Gives the grid its menu and keys once (a second call returns the first
    // helper). The helper belongs to the grid.
    static GridSpreadsheet* install(QTableView* view);

    // Adds an entry of the window's own to the grid's menu (after the
    // separator), e.g. "Wklej z arkusza"; the action also works by its
    // shortcut while the grid has the focus.
    void addAction(QAction* action);

    // The shown columns of every listed row, or of the selected rows only.
    static SheetTable table(const QTableView* view, bool selectedOnly);
    // Tab-separated lines, the titles first; a tab or a line break inside a
    // cell becomes a blank, numbers are written in the Polish format without
    // thousands separators.
    static QString tsv(const SheetTable& table);
    // The same as an HTML table, text cells marked as text (a spreadsheet
    // would read a code of digits as a number otherwise).
    static QString html(const SheetTable& table);
    // Puts both on the clipboard.
    static void toClipboard(const SheetTable& table);
    // Writes an XLSX workbook of one sheet (titles bold, frozen). Throws
    // std::runtime_error with a Polish message when the file cannot be written;
    // an existing file is replaced only by a complete one (it is written
    // beside it first).
    static void writeXlsx(const SheetTable& table, const QString& path);

    // A number as the Polish format writes it: "12,5", "-3", "1234,25".
    static QString polishNumber(double value);

    void copySelected();
    void copyAll();
    // Asks for the file (SaveFileChooser) and writes it; errors are shown.
    void exportXlsx();

private:
    explicit GridSpreadsheet(QTableView* view);
    void showMenu(const QPoint& at);

    QPointer<QTableView> view_;
    QList<QAction*> own_;
    QList<QAction*> extra_;
};
