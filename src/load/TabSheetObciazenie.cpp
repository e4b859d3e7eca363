/*
 * Runs the page with the load chart: it loads the persons, passes search text and order to the
 * chart, and saves the chart as PNG or PDF. The chart holds the only list of persons; summary and
 * export read it from there, so it must be filled before the summary is worded. An export does not
 * copy the screen but lays the rows out again for its own width, with the search and order
 * currently chosen. Failures while saving are thrown as exceptions and pass through
 * runShowingErrors().
 */
#include "load/TabSheetObciazenie.h"

#include "common/ErrorText.h"
#include "common/SaveFileChooser.h"
#include "common/Sesja.h"
#include "common/StatusMessage.h"
#include "data/TZEPMainDataModule.h"
#include "load/LoadChart.h"
#include "load/LoadReader.h"
#include "load/LoadSummary.h"
#include "ui_TabSheetObciazenie.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>

#include <iterator>
#include <stdexcept>

namespace {

// Esc in the search box empties it, as in the grids' search boxes.
class EscapeClears : public QObject {
public:
    using QObject::QObject;
    // With text in the box, Esc is used up here; in an empty box it passes on to whatever else
    // handles the key.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && !edit->text().isEmpty()) {
                edit->clear();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The title and the summary painted above a picture of the chart, `width`
// wide (only measured without a painter); returns the height they take.
qreal paintHeading(QPainter* painter, const QFont& font, const QString& title, const QString& summary, qreal width)
{
    // Measuring and painting build the same document, so for the same font, texts and width the
    // measured height is exactly what the painted heading takes.
    QTextDocument document;
    document.setDefaultFont(font);
    document.setTextWidth(width - 2 * LoadChartLayout::margin);
    // Escaped because the texts go into HTML, where a "<" or "&" would be read as markup.
    document.setHtml(QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), summary.toHtmlEscaped()));
    if (painter) {
        painter->save();
        painter->translate(LoadChartLayout::margin, LoadChartLayout::margin);
        document.drawContents(painter);
        painter->restore();
    }
    return document.size().height() + 2 * LoadChartLayout::margin;
}

// Relies on the item data set in the constructor; an entry without data would read as 0, the order
// by difference.
LoadOrder chosenOrder(const QComboBox* choice) { return LoadOrder(choice->currentData().toInt()); }

} // namespace

TabSheetObciazenie::TabSheetObciazenie(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TabSheetObciazenie>())
{
    ui->setupUi(this);
    // the orders behind the choice's captions, in the captions' order
    const LoadOrder orders[] = {LoadOrder::Difference, LoadOrder::Name, LoadOrder::Hours};
    // Storing the order in each entry spares the later code from depending on the entry's
    // position.
    for (int i = 0; i < int(std::size(orders)); ++i)
        ui->ComboBoxSortowanie->setItemData(i, int(orders[i]));

    QLineEdit* search = ui->EditSzukajObciazenie;
    // The search box is the filter's parent and deletes it.
    search->installEventFilter(new EscapeClears(search));
    auto* find = new QShortcut(QKeySequence::Find, this);
    // Works with the focus anywhere in the window, not only on this page.
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [search] {
        search->setFocus(Qt::ShortcutFocusReason);
        search->selectAll();
    });

    // textChanged also fires for clear(), so emptying the box with Esc brings all persons back.
    connect(search, &QLineEdit::textChanged, chart(), &LoadChart::setSearch);
    connect(ui->ComboBoxSortowanie, &QComboBox::currentIndexChanged, this,
            [this] { chart()->setOrder(chosenOrder(ui->ComboBoxSortowanie)); });
    connect(ui->BtnZapiszObraz, &QPushButton::clicked, this, &TabSheetObciazenie::BtnZapiszObrazClick);
    connect(chart(), &LoadChart::personClicked, this, &TabSheetObciazenie::personChosen);
}

TabSheetObciazenie::~TabSheetObciazenie() = default;

// Only the pointer is kept, so the session must stay alive while the page uses it.
void TabSheetObciazenie::setSesja(const Sesja* sesja) { sesja_ = sesja; }

void TabSheetObciazenie::setPersonsClickable(bool clickable) { chart()->setClickable(clickable); }

LoadChart* TabSheetObciazenie::chart() const { return ui->ChartObciazenie; }

const QList<LoadPerson>& TabSheetObciazenie::persons() const { return chart()->persons(); }

// Reads the database again on each call; without a session it does nothing.
void TabSheetObciazenie::TabSheetObciazenieShow()
{
    if (!sesja_)
        return;
    runShowingErrors(this, [this] {
        // If the reading throws, the chart and the label keep what they showed before. The label
        // comes second because summaryText() takes the persons from the chart.
        chart()->setPersons(LoadReader::read(TZEPMainDataModule::instance().LOCALZEP(), *sesja_));
        ui->LabelPodsumowanie->setText(summaryText());
    });
}

QString TabSheetObciazenie::title() const
{
    if (!sesja_)
        return QStringLiteral("Obciążenie");
    // The year of the session is the one the academic year starts in: 2023 gives "2023/2024".
    return QStringLiteral("Obciążenie w roku akademickim %1/%2").arg(sesja_->rok()).arg(sesja_->rok() + 1);
}

// Covers everyone loaded, whatever the search box hides.
QString TabSheetObciazenie::summaryText() const
{
    const bool department = sesja_ && sesja_->user().isDepartmentUser();
    return LoadSummary::of(persons()).text(department ? QStringLiteral("Zakład") : QStringLiteral("Wydział"));
}

void TabSheetObciazenie::BtnZapiszObrazClick()
{
    runShowingErrors(this, [this] {
        QString path = SaveFileChooser::choose(window(), QStringLiteral("Zapisz obraz"),
                                               QStringLiteral("Obraz PNG (*.png);;Dokument PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        const QString suffix = QFileInfo(path).suffix().toLower();
        // Any other ending is kept and extended, so "plan.v2" becomes "plan.v2.png".
        if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf"))
            path += QStringLiteral(".png");
        savePicture(path);
        // Reached only when savePicture() has not thrown.
        showStatusMessage(this, QStringLiteral("Zapisano %1").arg(QDir::toNativeSeparators(path)));
    });
}

// The suffix picks the format: pdf is split into pages, everything else becomes a single PNG
// image.
void TabSheetObciazenie::savePicture(const QString& path) const
{
    const QString where = QDir::toNativeSeparators(path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    const LoadOrder order = chosenOrder(ui->ComboBoxSortowanie);
    if (suffix == QLatin1String("pdf")) {
        QPdfWriter writer(path);
        // At 96 dots per inch one unit is about a screen pixel, so the layout's fixed row heights
        // and widths suit the page. A4 less its margins is then about 718 by 1047 units.
        writer.setResolution(96);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter));
        writer.setTitle(title());
        QPainter painter;
        // Starting the painter opens the file, so a path that cannot be written shows up here.
        if (!painter.begin(&writer))
            throw std::runtime_error(QStringLiteral("Nie można zapisać pliku %1. Sprawdź, czy folder istnieje i czy "
                                                    "wolno w nim zapisywać.")
                                         .arg(where)
                                         .toStdString());
        painter.setFont(font());
        const qreal pageWidth = writer.width();
        const qreal pageHeight = writer.height();
        const LoadChartLayout layout(persons(), order, ui->EditSzukajObciazenie->text(), pageWidth);
        const auto& rows = layout.rows();
        // From here on, top is the y on the current page where the next row goes.
        qreal top = paintHeading(&painter, font(), title(), summaryText(), pageWidth);
        // The empty row range draws the axis alone, moved below the heading.
        LoadChart::paint(painter, layout, 0, 0, -top, true);
        top += LoadChartLayout::axisHeight;
        int r = 0;
        while (r < rows.size()) {
            // Taking one row unconditionally guarantees progress, even if a row did not fit the
            // page.
            int last = r + 1;
            // Adds rows while the bottom of the last one, measured from the page's first row,
            // still fits. On a later page 1047 high, 58 person rows of 18 take 1044.
            while (last < rows.size() && rows[last].bounds.bottom() - rows[r].bounds.top() + top <= pageHeight)
                ++last;
            // This offset puts row r exactly at top, wherever it lies in the layout.
            LoadChart::paint(painter, layout, r, last, rows[r].bounds.top() - top, false);
            r = last;
            // A new page starts only if rows remain, so the document does not end with a blank
            // one. Later pages have no heading and use their full height.
            if (r < rows.size()) {
                writer.newPage();
                top = 0;
            }
        }
        if (!painter.end())
            throw std::runtime_error(QStringLiteral("Nie udało się zapisać pliku %1.").arg(where).toStdString());
        return;
    }

    // At least 900 wide, however narrow the window is.
    const qreal width = std::max(chart()->width(), 900);
    const LoadChartLayout layout(persons(), order, ui->EditSzukajObciazenie->text(), width);
    // The image needs its height before a painter on it can exist, so the heading is only measured
    // here.
    const qreal heading = paintHeading(nullptr, font(), title(), summaryText(), width);
    QImage image(int(width), int(std::ceil(heading + layout.height())), QImage::Format_RGB32);
    // QImage is null when it cannot be allocated at this size; the PDF avoids that by splitting
    // the rows into pages.
    if (image.isNull())
        throw std::runtime_error(QStringLiteral("Obraz jest zbyt duży, by go zapisać jako PNG; zapisz go jako PDF.")
                                     .toStdString());
    // A new QImage has undefined pixels, and LoadChart::paint() does not fill the background.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        paintHeading(&painter, font(), title(), summaryText(), width);
        // All rows at once, moved down by the heading's height so that the axis starts right below
        // it.
        LoadChart::paint(painter, layout, 0, int(layout.rows().size()), -heading, true);
    }
    // The format is given explicitly, so the path's suffix does not decide it here.
    if (!image.save(path, "PNG"))
        throw std::runtime_error(QStringLiteral("Nie można zapisać pliku %1. Sprawdź, czy folder istnieje i czy wolno "
                                                "w nim zapisywać.")
                                     .arg(where)
                                     .toStdString());
}
