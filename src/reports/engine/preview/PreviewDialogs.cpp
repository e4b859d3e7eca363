#include "reports/engine/preview/PreviewDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTreeView>

#include <algorithm>

namespace zep3::reports {

namespace {

// The file list with its dates in Polish: Qt's dialog writes them in the
// system's locale (often C, with English months).
class PolishDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int dateColumn = 3;
        if (role == Qt::DisplayRole && index.column() == dateColumn) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale(QLocale::Polish, QLocale::Poland)
                    .toString(files->lastModified(mapToSource(index)), QStringLiteral("dd.MM.yyyy HH:mm"));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt's own dialogs. Exports and prints to a file start in the folder the
// user last saved to in this session, at first in the user's documents (the
// home folder when there is none), never in the program's folder.
class QtPreviewDialogs : public PreviewDialogs {
public:
    std::optional<ExportFile> chooseExportFile(QWidget* parent, const QString& suggestedName,
                                               const QStringList& filters, const QString& selectedFilter) override
    {
        QFileDialog dialog(parent, QStringLiteral("Eksport raportu"), startFolder(),
                           filters.join(QStringLiteral(";;")));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectNameFilter(selectedFilter);
        dialog.selectFile(suggestedName);
        // Wide enough for the names, sizes, kinds and dates in full.
        dialog.resize(std::max(dialog.sizeHint().width(), 860), std::max(dialog.sizeHint().height(), 480));
        if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
            dialog.setProxyModel(new PolishDates(&dialog));
            QHeaderView* columns = files->header();
            columns->setStretchLastSection(false);
            columns->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int c = 1; c < columns->count(); ++c)
                columns->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString file = dialog.selectedFiles().constFirst();
        const QString filter = dialog.selectedNameFilter();
        if (file.isEmpty())
            return std::nullopt;
        folder_ = QFileInfo(file).absolutePath();
        return ExportFile{file, filter};
    }

    bool choosePrinter(QWidget* parent, QPrinter& printer, int pageCount) override
    {
        // Qt's dialog offers to print to a file in the current folder (the
        // program's) until a file was chosen once: it starts where exports do.
        const QString current = QDir::currentPath();
        if (printer.outputFileName().isEmpty())
            QDir::setCurrent(startFolder());
        bool accepted = false;
        {
            QPrintDialog dialog(&printer, parent);
            QDir::setCurrent(current);
            dialog.setMinMax(1, std::max(1, pageCount));
            dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
            accepted = dialog.exec() == QDialog::Accepted;
        }
        if (accepted && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            folder_ = QFileInfo(printer.outputFileName()).absolutePath();
        return accepted;
    }

    bool pageSetup(QWidget* parent, QPrinter& printer) override
    {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

private:
    QString startFolder() const
    {
        if (!folder_.isEmpty() && QFileInfo(folder_).isDir())
            return folder_;
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!documents.isEmpty() && QFileInfo(documents).isDir())
            return documents;
        return QDir::homePath();
    }

    QString folder_;
};

PreviewDialogs* installed = nullptr;

} // namespace

PreviewDialogs& PreviewDialogs::current()
{
    static QtPreviewDialogs real;
    return installed ? *installed : real;
}

void PreviewDialogs::install(PreviewDialogs* dialogs)
{
    installed = dialogs;
}

} // namespace zep3::reports
