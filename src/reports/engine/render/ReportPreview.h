#pragma once

#include "reports/engine/export/ReportExporter.h"
#include "reports/engine/layout/Page.h"

#include <QWidget>
#include <memory>

namespace zep3::reports {

// The preview window's content: page navigation, zoom (starting at 100 %),
// find text, print and export. Failures are reported through
// actionFailed(message); the caller decides how to show them.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    void setPages(Pages pages);
    const Pages& pages() const;
    int currentPage() const; // 0-based
    double zoom() const;

public Q_SLOTS:
    void showPage(int index);
    void setZoom(double zoom);
    // from the page after the last hit; false when the text is nowhere
    bool findNext(const QString& text);
    void printPages();
    void exportWith(int exporterIndex);

Q_SIGNALS:
    void actionFailed(const QString& message);
    void pageChanged(int index);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zep3::reports
