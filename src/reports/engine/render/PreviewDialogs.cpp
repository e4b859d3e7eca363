#include "reports/engine/render/PreviewDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace zep3::reports {

namespace {

// Qt's own dialogs. Exports and prints to a file start in the folder the
// user last saved to in this session, at first in the user's documents (the
// home folder when there is none), never in the program's folder.
class QtPreviewDialogs : public PreviewDialogs {
public:
    std::optional<ExportFile> chooseExportFile(QWidget* parent, const QString& suggestedName,
                                               const QStringList& filters, const QString& selectedFilter) override
    {
        QString filter = selectedFilter;
        const QString file = QFileDialog::getSaveFileName(parent, QStringLiteral("Eksport raportu"),
                                                          QDir(startFolder()).filePath(suggestedName),
                                                          filters.join(QStringLiteral(";;")), &filter);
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
