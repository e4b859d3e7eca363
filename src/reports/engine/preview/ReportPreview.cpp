/*
 * Shows a report page by page and offers zoom, search, printing and export from one toolbar. A new
 * source resets the page and search state; from then on showPage() does the page changes, copying
 * the page into the private state for the view to draw and bringing the controls in line. Search,
 * printing and export walk the same source with forEach(), apart from the page shown. Printing and
 * export ask PreviewDialogs for the user's choices, count pages in PageProgressDialog and report a
 * ReportError through the signal actionFailed.
 */
#include "reports/engine/preview/ReportPreview.h"

#include "reports/engine/HeldPages.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/export/Exporters.h"
#include "reports/engine/preview/PageProgressDialog.h"
#include "reports/engine/preview/PreviewDialogs.h"
#include "reports/engine/preview/PreviewPageView.h"
#include "reports/engine/preview/PrintJob.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zep3::reports {

namespace {

// In percent and ascending: zoomIn() takes the first step above the current zoom and zoomOut() the
// last one below it, so the order matters.
const int zoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

// A name usable as a file name on every system the program runs on.
QString fileNameOf(const QString& name)
{
    QString out = name.trimmed();
    // Each forbidden character is replaced one for one: "Stan A/B: maj" becomes "Stan A_B_ maj".
    for (QChar& c : out) {
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    }
    // Only an empty or all-blank name gets the default; one made of forbidden characters alone
    // stays as underscores.
    return out.isEmpty() ? QStringLiteral("raport") : out;
}

} // namespace

struct ReportPreview::Private {
    std::unique_ptr<PageSource> held; // the pages of setPages
    // Not owned when it comes from setSource(): the caller keeps such a source alive while the
    // preview uses it.
    PageSource* source = nullptr;
    int count = 0;
    QSizeF firstPageSize;
    // The view points at this member, so showPage() copies the page here before handing it on.
    Page shownPage;
    QString documentName;
    // 0-based; -1 from setSource() until a page of the new source has been loaded.
    int current = 0;
    QString findText;
    // Page and item of the last hit, where the next search goes on; item -1 makes it start at item
    // 0.
    int findPage = 0;
    int findItem = -1;
    std::vector<std::unique_ptr<ReportExporter>> exporters = Exporters::all();
    // Made on first use by printer() and then kept, so the user's page setup carries over to later
    // prints.
    std::unique_ptr<QPrinter> printer;
    bool pageSetUp = false; // the user chose paper and orientation
    PreviewPageView* view = nullptr;
    QScrollArea* scroll = nullptr;
    bool shown = false; // the first showing chose the zoom
    QSpinBox* pageBox = nullptr;
    QLabel* pageCount = nullptr;
    QComboBox* zoomBox = nullptr;
    QLineEdit* findEdit = nullptr;
    QLabel* findStatus = nullptr;
    QAction* first = nullptr;
    QAction* previous = nullptr;
    QAction* next = nullptr;
    QAction* last = nullptr;
};

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    // Each action also gets a tool button named for tests and shortcuts
    // that work anywhere in the preview.
    auto action = [&](const QString& text, const QString& name, const QString& tip = QString(),
                      const QKeySequence& key = QKeySequence()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QStringLiteral("action") + name);
        a->setToolTip(tip.isEmpty() ? text : tip);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        // The shortcut's context is the widget that holds the action, so the action goes on the
        // preview itself and not just on the bar.
        addAction(a);
        bar->addAction(a);
        bar->widgetForAction(a)->setObjectName(QStringLiteral("button") + name);
        return a;
    };

    QAction* print = action(QStringLiteral("Drukuj…"), QStringLiteral("Print"), QStringLiteral("Drukuj raport"),
                            QKeySequence::Print);
    connect(print, &QAction::triggered, this, &ReportPreview::printPages);
    QAction* setup = action(QStringLiteral("Ustawienia strony…"), QStringLiteral("PageSetup"));
    connect(setup, &QAction::triggered, this, &ReportPreview::pageSetup);
    QAction* exportAll = action(QStringLiteral("Eksportuj…"), QStringLiteral("Export"),
                                QStringLiteral("Eksport do pliku PDF lub arkusza XLSX"), QKeySequence::Save);
    // The button itself starts with the first exporter; the menu beside it starts with the one
    // picked.
    connect(exportAll, &QAction::triggered, this, [this] { exportWith(0); });
    auto* formats = new QMenu(this);
    for (int i = 0; i < int(d->exporters.size()); ++i) {
        const ReportExporter& exporter = *d->exporters[size_t(i)];
        QAction* a = formats->addAction(QStringLiteral("%1…").arg(exporter.name()));
        a->setObjectName(QStringLiteral("actionExport") + exporter.fileExtension().toUpper());
        connect(a, &QAction::triggered, this, [this, i] { exportWith(i); });
    }
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(exportAll))) {
        b->setMenu(formats);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    bar->addSeparator();

    d->first = action(QStringLiteral("|<"), QStringLiteral("First"), QStringLiteral("Pierwsza strona"),
                      QKeySequence(Qt::CTRL | Qt::Key_Home));
    d->previous = action(QStringLiteral("<"), QStringLiteral("Previous"), QStringLiteral("Poprzednia strona"),
                         QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    bar->addWidget(new QLabel(QStringLiteral(" Strona "), this));
    d->pageBox = new QSpinBox(this);
    d->pageBox->setObjectName(QStringLiteral("pageBox"));
    d->pageBox->setMinimum(1);
    // valueChanged then waits until the typing is finished: entering 12 does not open page 1 on
    // the way.
    d->pageBox->setKeyboardTracking(false);
    bar->addWidget(d->pageBox);
    d->pageCount = new QLabel(this);
    d->pageCount->setObjectName(QStringLiteral("pageCount"));
    bar->addWidget(d->pageCount);
    d->next = action(QStringLiteral(">"), QStringLiteral("Next"), QStringLiteral("Następna strona"),
                     QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    d->last = action(QStringLiteral(">|"), QStringLiteral("Last"), QStringLiteral("Ostatnia strona"),
                     QKeySequence(Qt::CTRL | Qt::Key_End));
    connect(d->first, &QAction::triggered, this, [this] { showPage(0); });
    // A target outside the report is clamped in showPage(), so these handlers need no check of
    // their own.
    connect(d->previous, &QAction::triggered, this, [this] { showPage(d->current - 1); });
    connect(d->next, &QAction::triggered, this, [this] { showPage(d->current + 1); });
    connect(d->last, &QAction::triggered, this, [this] { showPage(d->count - 1); });
    connect(d->pageBox, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    bar->addSeparator();

    QAction* out = action(QStringLiteral("−"), QStringLiteral("ZoomOut"), QStringLiteral("Pomniejsz"),
                          QKeySequence::ZoomOut);
    connect(out, &QAction::triggered, this, &ReportPreview::zoomOut);
    d->zoomBox = new QComboBox(this);
    d->zoomBox->setObjectName(QStringLiteral("zoomBox"));
    // The item data holds the factor, 0.75 for 75 %, by which setZoom() finds the entry again.
    for (int z : zoomSteps)
        d->zoomBox->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    d->zoomBox->setCurrentIndex(d->zoomBox->findData(1.0));
    bar->addWidget(d->zoomBox);
    // activated comes only from the user's choice, so setCurrentIndex() in setZoom() does not lead
    // back here.
    connect(d->zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(d->zoomBox->itemData(i).toDouble()); });
    QAction* in = action(QStringLiteral("+"), QStringLiteral("ZoomIn"), QStringLiteral("Powiększ"),
                         QKeySequence::ZoomIn);
    connect(in, &QAction::triggered, this, &ReportPreview::zoomIn);
    // Not labelled "100 %": the zoom box is the one indicator of the zoom.
    QAction* actual = action(QStringLiteral("1:1"), QStringLiteral("Zoom100"), QStringLiteral("Rzeczywisty rozmiar"),
                             QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(actual, &QAction::triggered, this, [this] { setZoom(1.0); });
    bar->addSeparator();

    d->findEdit = new QLineEdit(this);
    d->findEdit->setObjectName(QStringLiteral("findEdit"));
    d->findEdit->setPlaceholderText(QStringLiteral("Znajdź"));
    d->findEdit->setClearButtonEnabled(true);
    d->findEdit->setMaximumWidth(220);
    bar->addWidget(d->findEdit);
    QAction* find =
        action(QStringLiteral("Znajdź następny"), QStringLiteral("Find"), QString(), QKeySequence::FindNext);
    connect(find, &QAction::triggered, this, [this] { findNext(d->findEdit->text()); });
    connect(d->findEdit, &QLineEdit::returnPressed, this, [this] { findNext(d->findEdit->text()); });
    // Has a shortcut but no button, so it is made without the helper above.
    auto* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    focusFind->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(focusFind, &QAction::triggered, this, [this] {
        d->findEdit->setFocus();
        d->findEdit->selectAll();
    });
    addAction(focusFind);
    d->findStatus = new QLabel(this);
    d->findStatus->setObjectName(QStringLiteral("findStatus"));
    bar->addWidget(d->findStatus);

    d->scroll = new QScrollArea(this);
    d->scroll->setBackgroundRole(QPalette::Dark);
    d->scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Made without a parent, because setWidget() passes it to the scroll area, which then owns it.
    d->view = new PreviewPageView;
    d->scroll->setWidget(d->view);
    layout->addWidget(d->scroll, 1);
    updateControls();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setPages(Pages pages)
{
    // setSource() drops the pages held so far, so the new ones are stored only after it returns;
    // stored earlier, they would be destroyed there while in use.
    auto held = std::make_unique<HeldPages>(std::move(pages));
    setSource(*held);
    d->held = std::move(held);
}

void ReportPreview::setSource(PageSource& source)
{
    d->source = &source;
    d->count = source.count();
    d->firstPageSize = d->count > 0 ? source.page(0).size : QSizeF();
    d->findPage = 0;
    d->findItem = -1;
    d->findText.clear();
    d->findStatus->clear();
    {
        // A lower maximum can change the box's value, for example from 9 to 3, and the signal
        // would call showPage() in the middle of the reset.
        const QSignalBlocker block(d->pageBox);
        d->pageBox->setMaximum(std::max(1, d->count));
    }
    d->pageCount->setText(QStringLiteral(" z %1 ").arg(d->count));
    // If this stayed at 0 from the old report, showPage(0) would take the new first page for the
    // one already shown and return.
    d->current = -1;
    // Should the new first page fail to load, the view is left blank instead of still showing the
    // old report.
    d->view->setPage(nullptr);
    d->held.reset();
    showPage(0);
}

int ReportPreview::pageCount() const
{
    return d->count;
}

void ReportPreview::setDocumentName(const QString& name)
{
    d->documentName = name;
}

int ReportPreview::currentPage() const
{
    return d->current;
}

double ReportPreview::zoom() const
{
    return d->view->zoom();
}

QPrinter& ReportPreview::printer()
{
    if (!d->printer) {
        d->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // the page setup starts from the report's own paper
        if (d->firstPageSize.isValid()) {
            const QSizeF size = d->firstPageSize;
            const bool landscape = size.width() > size.height();
            // The size is given upright and the orientation turns it: a page of 297 x 210 mm
            // becomes 210 x 297 mm with Landscape. Without the transposing it would be turned back
            // upright.
            d->printer->setPageSize(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter));
            d->printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        }
    }
    return *d->printer;
}

void ReportPreview::showPage(int index)
{
    // An empty report must not reach the clamp below, whose upper bound would be -1 and so less
    // than its lower one.
    if (d->count == 0) {
        d->current = 0;
        d->view->setPage(nullptr);
        updateControls();
        return;
    }
    index = std::clamp(index, 0, d->count - 1);
    // Asking for the same page again keeps its scroll position, which findNext() needs for a
    // further hit on that page.
    if (index == d->current)
        return;
    try {
        d->shownPage = d->source->page(index);
    } catch (const ReportError& e) {
        // a page laid out again cannot fail where its first layout did not,
        // but should it, the page shown stays
        Q_EMIT actionFailed(e.text());
        return;
    }
    // Set only once the page has loaded, so a failure leaves index and view on the old page.
    d->current = index;
    d->view->setPage(&d->shownPage);
    d->scroll->verticalScrollBar()->setValue(0);
    updateControls();
    Q_EMIT pageChanged(index);
}

void ReportPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The zoom is chosen once, so hiding and showing again keeps the user's own. A showing without
    // pages does not count, and a later one can still choose.
    if (d->shown || d->count == 0)
        return;
    d->shown = true;
    // A landscape page at 100 % is cut off on the right: it opens at the
    // page's width instead (never larger than 100 %).
    const double pageMm = d->firstPageSize.width();
    // Room for the vertical scroll bar is held back, since it would narrow the viewport when it
    // appears.
    const int available = d->scroll->viewport()->width() - d->scroll->verticalScrollBar()->sizeHint().width() - 4;
    const double pageAtFull = pageMm * d->view->logicalDpiX() / 25.4;
    // A width of 297 mm at 96 dpi is about 1122 pixels; with 900 available the zoom is floor(80.2)
    // / 100 = 0.80. Rounding down keeps the page within the width.
    if (pageMm > 0 && available > 0 && pageAtFull > available)
        setZoom(std::floor(available / pageAtFull * 100.0) / 100.0);
}

void ReportPreview::updateControls()
{
    const int count = d->count;
    // Without pages, current and count are both 0 and all four actions come out disabled.
    d->first->setEnabled(d->current > 0);
    d->previous->setEnabled(d->current > 0);
    d->next->setEnabled(d->current + 1 < count);
    d->last->setEnabled(d->current + 1 < count);
    d->pageBox->setEnabled(count > 1);
    // The value only follows the page shown here; unblocked, its signal would call showPage()
    // again.
    const QSignalBlocker block(d->pageBox);
    d->pageBox->setValue(d->current + 1);
}

void ReportPreview::setZoom(double zoom)
{
    d->view->setZoom(zoom);
    // The view limits the zoom to between 0.1 and 8.0, so the box takes the value read back: a
    // request for 10.0 is shown as 800 %.
    const double shown = d->view->zoom();
    int i = d->zoomBox->findData(shown);
    if (i < 0) {
        // a zoom between the steps gets its own entry, in order
        i = 0;
        // For 0.80 among the standard steps this stops at index 3, between 75 % and 100 %.
        while (i < d->zoomBox->count() && d->zoomBox->itemData(i).toDouble() < shown)
            ++i;
        d->zoomBox->insertItem(i, QStringLiteral("%1 %").arg(qRound(shown * 100)), shown);
    }
    d->zoomBox->setCurrentIndex(i);
}

void ReportPreview::zoomIn()
{
    for (int z : zoomSteps) {
        // The small margin keeps a rounding difference from choosing the current step again. From
        // 80 % this goes to 100 %, from 100 % to 125 %; at 400 % or more nothing changes.
        if (z / 100.0 > zoom() + 1e-9) {
            setZoom(z / 100.0);
            return;
        }
    }
}

void ReportPreview::zoomOut()
{
    for (auto it = std::rbegin(zoomSteps); it != std::rend(zoomSteps); ++it) {
        // The mirror of zoomIn(): 80 % goes to 75 %, and at 25 % or less nothing changes.
        if (*it / 100.0 < zoom() - 1e-9) {
            setZoom(*it / 100.0);
            return;
        }
    }
}

bool ReportPreview::findNext(const QString& text)
{
    d->findStatus->clear();
    if (text.isEmpty() || d->count == 0)
        return false;
    // The same text, in whatever case, goes on from the last hit, even if the user has turned to
    // another page since.
    if (text.compare(d->findText, Qt::CaseInsensitive) != 0) {
        // a new text is looked for from the top of the page shown
        d->findText = text;
        // current can still be -1 when the first page could not be loaded.
        d->findPage = std::max(0, d->current);
        d->findItem = -1;
    }
    // one round over all pages, starting right after the previous hit
    int hitPage = -1;
    int hitItem = -1;
    QRectF rect;
    const auto look = [&](int p, const Page& page, int from) {
        for (int i = from; i < int(page.items.size()); ++i) {
            if (page.items[size_t(i)].text.contains(text, Qt::CaseInsensitive)) {
                // The hit is copied to the outer variables, where it outlives the callback and the
                // page handed to it.
                hitPage = p;
                hitItem = i;
                rect = page.items[size_t(i)].rect;
                return true;
            }
        }
        return false;
    };
    try {
        // A hit makes the callback return false, which ends the pass. After a hit at item 5 of
        // page 2, page 2 is searched from item 6 and the later pages from item 0.
        d->source->forEach(d->findPage, [&](int p, const Page& page) {
            return !look(p, page, p == d->findPage ? d->findItem + 1 : 0);
        });
        // The second pass runs from the top through the starting page, now from its item 0, so the
        // only hit in a report is found again. The first index beyond that page ends it.
        if (hitPage < 0)
            d->source->forEach(0, [&](int p, const Page& page) { return p <= d->findPage && !look(p, page, 0); });
    } catch (const ReportError& e) {
        Q_EMIT actionFailed(e.text());
        return false;
    }
    // The last position stays as it was, as only a hit moves it.
    if (hitPage < 0) {
        d->findStatus->setText(QStringLiteral(" Nie znaleziono"));
        return false;
    }
    d->findPage = hitPage;
    d->findItem = hitItem;
    // Must come before setMark(), because a page change clears the mark.
    showPage(hitPage);
    d->view->setMark(rect);
    // The same scale as the view's own: at 96 dpi and zoom 2.0, a centre 50 mm down the page lies
    // at pixel 377.
    const double pxPerMm = d->view->logicalDpiX() / 25.4 * zoom();
    d->scroll->ensureVisible(int(rect.center().x() * pxPerMm), int(rect.center().y() * pxPerMm));
    return true;
}

void ReportPreview::printPages()
{
    if (d->count == 0)
        return;
    QPrinter& p = printer();
    p.setDocName(fileNameOf(d->documentName));
    // The printer is kept between prints, so a range from the previous job has to be cleared
    // before the dialog opens.
    p.setPrintRange(QPrinter::AllPages);
    if (!PreviewDialogs::current().choosePrinter(this, p, d->count))
        return;
    // PrintJob narrows the pages for PageRange only and would print all of them for CurrentPage.
    // Index 4 therefore becomes the range 5 to 5.
    if (p.printRange() == QPrinter::CurrentPage) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(d->current + 1, d->current + 1);
    }
    try {
        // Lives inside the try block, so the progress dialog is gone before a handler reports a
        // failure.
        PageProgressDialog progress(this, QStringLiteral("Drukowanie"));
        // Until a page setup has been accepted, each page goes out in its own orientation and at
        // its real size.
        PrintJob::print(*d->source, p, d->pageSetUp ? PrintJob::Paper::AsSetUp : PrintJob::Paper::PerPage,
                        [&](int page, int count) { progress.step(page, count); });
    } catch (const PageProgressDialog::Cancelled&) {
        // stopped by the user: nothing to report
    } catch (const ReportError&) {
        // PDF output went to a file, so the message names that file instead of a printer.
        if (p.outputFormat() == QPrinter::PdfFormat)
            Q_EMIT actionFailed(QStringLiteral("Nie można zapisać wydruku do pliku „%1”.")
                                    .arg(QDir::toNativeSeparators(p.outputFileName())));
        else
            Q_EMIT actionFailed(QStringLiteral("Drukarka „%1” nie przyjęła wydruku.").arg(p.printerName()));
    }
}

void ReportPreview::pageSetup()
{
    // A cancelled setup leaves the flag alone, so one accepted earlier still counts.
    if (PreviewDialogs::current().pageSetup(this, printer()))
        d->pageSetUp = true;
}

void ReportPreview::exportWith(int exporterIndex)
{
    // Also covers an empty exporter list, since the toolbar button asks for index 0 regardless.
    if (exporterIndex < 0 || exporterIndex >= int(d->exporters.size()))
        return;
    QStringList filters;
    // Filters and exporters share their order, so an index into one is valid in the other; the
    // selected filter and the lookup by filter below rely on it.
    for (const auto& e : d->exporters)
        filters << QStringLiteral("%1 (*.%2)").arg(e->name(), e->fileExtension());
    const QString suggested =
        fileNameOf(d->documentName) + u'.' + d->exporters[size_t(exporterIndex)]->fileExtension();
    const auto chosen = PreviewDialogs::current().chooseExportFile(this, suggested, filters,
                                                                   filters[exporterIndex]);
    if (!chosen || chosen->fileName.isEmpty())
        return;
    // the file's extension names the format; without a known one the filter does
    QString target = chosen->fileName;
    int format = -1;
    for (int i = 0; i < int(d->exporters.size()); ++i) {
        // The case is ignored: with an exporter for "pdf", a name ending in ".PDF" selects it
        // whatever filter was chosen.
        if (QFileInfo(target).suffix().compare(d->exporters[size_t(i)]->fileExtension(), Qt::CaseInsensitive) == 0)
            format = i;
    }
    if (format < 0) {
        const int byFilter = int(filters.indexOf(chosen->filter));
        // A filter that was not among those offered falls back on the exporter the user started
        // with.
        format = byFilter >= 0 ? byFilter : exporterIndex;
        // The unknown suffix is kept and the format's own added: "plan.v2" becomes "plan.v2.pdf"
        // for the extension "pdf".
        target += u'.' + d->exporters[size_t(format)]->fileExtension();
    }
    try {
        const ReportExporter& exporter = *d->exporters[size_t(format)];
        PageProgressDialog progress(this, QStringLiteral("Eksport do %1").arg(exporter.name()));
        // page by page as the source hands them over: the file is put in
        // place only when complete (a stop leaves it as it was)
        const std::unique_ptr<ReportExporter::PageWriter> writer = exporter.open(target);
        d->source->forEach(0, [&](int index, const Page& page) {
            writer->write(page);
            // The dialog counts from 1, the source from 0. A cancel thrown here leaves through
            // forEach() and skips finish().
            progress.step(index + 1, d->count);
            return true;
        });
        writer->finish();
    } catch (const PageProgressDialog::Cancelled&) {
        // stopped by the user: the file stays as it was
        return;
    } catch (const ReportError& e) {
        // names the file and what went wrong
        Q_EMIT actionFailed(e.text());
        return;
    }
    // Reached only after finish() has returned; a cancel or an error has left the method before.
    Q_EMIT exported(QFileInfo(target).absoluteFilePath());
}

} // namespace zep3::reports
