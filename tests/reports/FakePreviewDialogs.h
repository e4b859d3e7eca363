#pragma once

// Answers the preview's file, printer and page-setup dialogs as a test
// scripted them, records what each was asked, and is installed for its
// lifetime.
#include "reports/engine/preview/PreviewDialogs.h"

#include <QPageLayout>
#include <QPrinter>

#include <functional>

class FakePreviewDialogs : public zep3::reports::PreviewDialogs {
public:
    struct ExportQuestion {
        QString suggestedName;
        QStringList filters;
        QString selectedFilter;
    };

    FakePreviewDialogs() { install(this); }
    ~FakePreviewDialogs() override { install(nullptr); }
    FakePreviewDialogs(const FakePreviewDialogs&) = delete;
    FakePreviewDialogs& operator=(const FakePreviewDialogs&) = delete;

    // the answer of the save-file dialog; nothing: the user cancels
    std::optional<ExportFile> exportAnswer;
    // the printer dialog prints to this PDF file after `onPrinter` ran;
    // empty: the user cancels
    QString printToPdf;
    std::function<void(QPrinter&)> onPrinter;
    // the page setup changes the printer so; null: the user cancels
    std::function<void(QPrinter&)> onPageSetup;

    QList<ExportQuestion> exportQuestions;
    QList<QPageLayout::Orientation> printerOrientations; // as the printer dialog found them
    QStringList printedDocuments;
    int pageSetups = 0;

    std::optional<ExportFile> chooseExportFile(QWidget*, const QString& suggestedName, const QStringList& filters,
                                               const QString& selectedFilter) override
    {
        exportQuestions.append({suggestedName, filters, selectedFilter});
        return exportAnswer;
    }

    bool choosePrinter(QWidget*, QPrinter& printer, int) override
    {
        printerOrientations << printer.pageLayout().orientation();
        printedDocuments << printer.docName();
        if (printToPdf.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printToPdf);
        if (onPrinter)
            onPrinter(printer);
        return true;
    }

    bool pageSetup(QWidget*, QPrinter& printer) override
    {
        ++pageSetups;
        if (!onPageSetup)
            return false;
        onPageSetup(printer);
        return true;
    }
};
