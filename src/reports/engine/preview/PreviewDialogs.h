#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace zep3::reports {

// The modal dialogs the preview opens: the save-file dialog of an export,
// the printer dialog and the page setup. The preview asks the installed
// instance, so that a test can answer them without a window waiting.
class PreviewDialogs {
public:
    struct ExportFile {
        QString fileName;
        QString filter; // the filter chosen, one of those offered
    };

    virtual ~PreviewDialogs() = default;

    // The file to export to; `suggestedName` is a file name without a
    // folder, `filters` e.g. "PDF (*.pdf)", the first `selectedFilter`.
    // Nothing when the user cancels.
    virtual std::optional<ExportFile> chooseExportFile(QWidget* parent, const QString& suggestedName,
                                                       const QStringList& filters, const QString& selectedFilter) = 0;
    // The printer dialog on `printer` for pages 1 to `pageCount`; false when
    // the user cancels.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer, int pageCount) = 0;
    // The page setup of `printer` (paper, orientation, margins); false when
    // the user cancels.
    virtual bool pageSetup(QWidget* parent, QPrinter& printer) = 0;

    // The installed instance; Qt's dialogs unless a test installed others.
    static PreviewDialogs& current();
    // Not owned; nullptr puts Qt's dialogs back.
    static void install(PreviewDialogs* dialogs);
};

} // namespace zep3::reports
