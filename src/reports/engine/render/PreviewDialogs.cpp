/*
 * Puts the preview's dialogs behind one replaceable instance: callers go through current(), which
 * returns what install() set and otherwise a function-local static backed by Qt's modal dialogs.
 * That static lives until the program ends, so the export folder it remembers is shared between
 * previews. Cancelling comes back as an empty optional or false.
 */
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

// Qt's own dialogs; the export dialog starts in the folder of the previous
// export of this session, at first in the user's documents.
class QtPreviewDialogs : public PreviewDialogs {
public:
    std::optional<ExportFile> chooseExportFile(QWidget* parent, const QString& suggestedName,
                                               const QStringList& filters, const QString& selectedFilter) override
    {
        if (folder_.isEmpty())
            folder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Works both ways: Qt preselects this filter and writes the one chosen back into it.
        QString filter = selectedFilter;
        const QString file = QFileDialog::getSaveFileName(parent, QStringLiteral("Eksport raportu"),
                                                          QDir(folder_).filePath(suggestedName),
                                                          filters.join(QStringLiteral(";;")), &filter);
        if (file.isEmpty())
            return std::nullopt;
        // Reached only after a file was chosen, so a cancelled dialog leaves the remembered folder
        // alone.
        folder_ = QFileInfo(file).absolutePath();
        return ExportFile{file, filter};
    }

    bool choosePrinter(QWidget* parent, QPrinter& printer, int pageCount) override
    {
        QPrintDialog dialog(&printer, parent);
        // At least 1, so that zero pages still give a valid range of 1 to 1.
        dialog.setMinMax(1, std::max(1, pageCount));
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
        return dialog.exec() == QDialog::Accepted;
    }

    bool pageSetup(QWidget* parent, QPrinter& printer) override
    {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

private:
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
