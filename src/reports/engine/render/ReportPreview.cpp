/*
 * Builds the preview's toolbar and scroll area and connects them to the slots that navigate, zoom,
 * search, print and export. The pages are held here, and the view is handed a pointer to the
 * current one, so replacing the pages must be followed by showing one again. Page changes go
 * through showPage, which keeps the view, the page box and the pageChanged signal in step.
 * Printing and exporting work on the whole set of pages and turn a ReportError into actionFailed.
 */
#include "reports/engine/render/ReportPreview.h"

#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/render/PreviewPageView.h"
#include "reports/engine/render/PrintJob.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zep3::reports {

struct ReportPreview::Private {
    Pages pages;
    int current = 0;
    // Page and item of the last hit; an item of -1 makes the search begin with the first item of
    // the page.
    int findPage = 0;
    int findItem = -1;
    std::vector<std::unique_ptr<ReportExporter>> exporters = ReportEngine::exporters();
    // The widgets belong to their Qt parents, so these are plain pointers that are never deleted
    // here.
    PreviewPageView* view = nullptr;
    QScrollArea* scroll = nullptr;
    QSpinBox* pageBox = nullptr;
    QLabel* pageCount = nullptr;
    QComboBox* zoomBox = nullptr;
    QLineEdit* findEdit = nullptr;
};

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);

    auto button = [&](const QString& text, const QString& name) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(name);
        bar->addWidget(b);
        return b;
    };
    auto* print = button(QStringLiteral("Drukuj"), QStringLiteral("buttonPrint"));
    connect(print, &QToolButton::clicked, this, &ReportPreview::printPages);
    // The button captures the exporter's index, which stays valid because the list is not changed
    // after construction.
    for (int i = 0; i < int(d->exporters.size()); ++i) {
        auto* b = button(QStringLiteral("Eksport: %1").arg(d->exporters[size_t(i)]->name()),
                         QStringLiteral("buttonExport%1").arg(d->exporters[size_t(i)]->fileExtension().toUpper()));
        connect(b, &QToolButton::clicked, this, [this, i] { exportWith(i); });
    }
    bar->addSpacing(12);
    auto* first = button(QStringLiteral("|<"), QStringLiteral("buttonFirst"));
    auto* prev = button(QStringLiteral("<"), QStringLiteral("buttonPrevious"));
    d->pageBox = new QSpinBox(this);
    d->pageBox->setObjectName(QStringLiteral("pageBox"));
    d->pageBox->setMinimum(1);
    bar->addWidget(d->pageBox);
    d->pageCount = new QLabel(this);
    bar->addWidget(d->pageCount);
    auto* next = button(QStringLiteral(">"), QStringLiteral("buttonNext"));
    auto* last = button(QStringLiteral(">|"), QStringLiteral("buttonLast"));
    connect(first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(prev, &QToolButton::clicked, this, [this] { showPage(d->current - 1); });
    connect(next, &QToolButton::clicked, this, [this] { showPage(d->current + 1); });
    connect(last, &QToolButton::clicked, this, [this] { showPage(int(d->pages.size()) - 1); });
    // Connected only after the minimum is set: raising the box's value from 0 to 1 would otherwise
    // call showPage while the view is still null.
    connect(d->pageBox, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });

    bar->addSpacing(12);
    d->zoomBox = new QComboBox(this);
    d->zoomBox->setObjectName(QStringLiteral("zoomBox"));
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        d->zoomBox->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // Chosen before the connection below for the same reason, as setZoom needs the view.
    d->zoomBox->setCurrentIndex(2);
    bar->addWidget(d->zoomBox);
    connect(d->zoomBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(d->zoomBox->itemData(i).toDouble()); });

    bar->addSpacing(12);
    d->findEdit = new QLineEdit(this);
    d->findEdit->setObjectName(QStringLiteral("findEdit"));
    d->findEdit->setPlaceholderText(QStringLiteral("Znajdź"));
    bar->addWidget(d->findEdit);
    auto* find = button(QStringLiteral("Znajdź"), QStringLiteral("buttonFind"));
    connect(find, &QToolButton::clicked, this, [this] { findNext(d->findEdit->text()); });
    connect(d->findEdit, &QLineEdit::returnPressed, this, [this] { findNext(d->findEdit->text()); });
    bar->addStretch();

    d->scroll = new QScrollArea(this);
    d->scroll->setBackgroundRole(QPalette::Dark);
    d->scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    d->view = new PreviewPageView;
    d->scroll->setWidget(d->view);
    layout->addWidget(d->scroll, 1);
}

// Defined here because destroying the unique_ptr needs the complete Private.
ReportPreview::~ReportPreview() = default;

void ReportPreview::setPages(Pages pages)
{
    d->pages = std::move(pages);
    d->findPage = 0;
    d->findItem = -1;
    // Lowering the maximum below the shown number changes the box's value and so calls showPage,
    // which is why the new pages must be in place already. The maximum stays at least 1 to match
    // the minimum.
    d->pageBox->setMaximum(std::max(1, int(d->pages.size())));
    d->pageCount->setText(QStringLiteral("/ %1").arg(d->pages.size()));
    // No valid index equals -1, so showPage(0) does not return early and the view gets a pointer
    // into the new pages even if page 0 was on show before.
    d->current = -1;
    showPage(0);
}

const Pages& ReportPreview::pages() const
{
    return d->pages;
}

int ReportPreview::currentPage() const
{
    return d->current;
}

double ReportPreview::zoom() const
{
    return d->view->zoom();
}

void ReportPreview::showPage(int index)
{
    if (d->pages.empty()) {
        d->view->setPage(nullptr);
        return;
    }
    // Out-of-range requests end at the nearest page, so the buttons need no checks: "previous" on
    // page 0 asks for -1, gets 0 and returns below without a signal.
    index = std::clamp(index, 0, int(d->pages.size()) - 1);
    if (index == d->current)
        return;
    // Set before the signal, so that a slot asking for currentPage() gets the new page.
    d->current = index;
    d->view->setPage(&d->pages[size_t(index)]);
    // Without the blocker, setting the value would call back into this method through
    // valueChanged.
    const QSignalBlocker block(d->pageBox);
    d->pageBox->setValue(index + 1);
    Q_EMIT pageChanged(index);
}

void ReportPreview::setZoom(double zoom)
{
    d->view->setZoom(zoom);
}

bool ReportPreview::findNext(const QString& text)
{
    if (text.isEmpty() || d->pages.empty())
        return false;
    const int pageCount = int(d->pages.size());
    // one round over all pages, starting right after the previous hit
    for (int step = 0; step <= pageCount; ++step) {
        const int p = (d->findPage + step) % pageCount;
        const auto& items = d->pages[size_t(p)].items;
        const int from = step == 0 ? d->findItem + 1 : 0;
        for (int i = from; i < int(items.size()); ++i) {
            if (items[size_t(i)].text.contains(text, Qt::CaseInsensitive)) {
                d->findPage = p;
                d->findItem = i;
                showPage(p);
                d->view->setMark(items[size_t(i)].rect);
                // The item's centre goes from millimetres to view pixels: 100 mm at 96 dpi and
                // zoom 1.5 is 566.
                d->scroll->ensureVisible(int(items[size_t(i)].rect.center().x() * d->view->logicalDpiX() / 25.4 * zoom()),
                                         int(items[size_t(i)].rect.center().y() * d->view->logicalDpiY() / 25.4 * zoom()));
                return true;
            }
        }
    }
    return false;
}

void ReportPreview::printPages()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // With no pages the range is still 1 to 1, and PrintJob then prints nothing.
    dialog.setMinMax(1, std::max(1, int(d->pages.size())));
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        PrintJob::print(d->pages, printer);
    } catch (const ReportError& e) {
        Q_EMIT actionFailed(e.text());
    }
}

void ReportPreview::exportWith(int exporterIndex)
{
    if (exporterIndex < 0 || exporterIndex >= int(d->exporters.size()))
        return;
    const ReportExporter& exporter = *d->exporters[size_t(exporterIndex)];
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Eksport: %1").arg(exporter.name()), QString(),
                                                      QStringLiteral("%1 (*.%2)").arg(exporter.name(), exporter.fileExtension()));
    // An empty name means the dialog was cancelled, which is not reported as a failure.
    if (file.isEmpty())
        return;
    QString target = file;
    // The extension comes without its dot and is compared regardless of case: for "pdf",
    // "raport.PDF" stays as it is and "raport.2" becomes "raport.2.pdf".
    if (!target.endsWith(u'.' + exporter.fileExtension(), Qt::CaseInsensitive))
        target += u'.' + exporter.fileExtension();
    try {
        exporter.exportPages(d->pages, target);
    } catch (const ReportError& e) {
        Q_EMIT actionFailed(e.text());
    }
}

} // namespace zep3::reports
