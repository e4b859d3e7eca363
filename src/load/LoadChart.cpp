/*
 * Draws the load bars from a precomputed layout and maps mouse positions back to persons through
 * that same layout, so painting, clicks and tooltips agree. New persons, another order, another
 * search text or a changed width make relayout() build a fresh LoadChartLayout; nothing patches
 * the old one. The event handlers only read the result. The drawing itself is a static function
 * that takes its layout as an argument, so it can also fill a picture or a page with a layout of
 * another width.
 */
#include "load/LoadChart.h"

#include "load/LoadSummary.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

namespace {

const QColor withinColour(48, 96, 192);
const QColor overColour(210, 36, 36);
// An alpha of 50 out of 255 lets the gridlines, painted earlier, show through the missing hours.
const QColor missingColour(48, 96, 192, 50);
const QColor departmentBackground(232, 236, 242);

// Only the plus is added here, since number() already writes a minus: 12.5 gives "+12,5", -3 gives
// "-3" and 0 stays "0".
QString signedNumber(double value)
{
    return (value > 0 ? QStringLiteral("+") : QString()) + LoadSummary::number(value);
}

} // namespace

LoadChart::LoadChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChartObciazenie"));
    // Without tracking, move events would come only while a button is held, and the cursor could
    // not change on hovering.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent() must fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The event handlers and sizeHint() dereference layout_ without a null check, so a layout has
    // to exist from here on.
    relayout();
}

LoadChart::~LoadChart() = default;

void LoadChart::setPersons(QList<LoadPerson> persons)
{
    persons_ = std::move(persons);
    relayout();
}

void LoadChart::setOrder(LoadOrder order)
{
    order_ = order;
    relayout();
}

void LoadChart::setSearch(const QString& text)
{
    search_ = text;
    relayout();
}

// Needs no new layout: the flag is read only when a mouse or tooltip event arrives.
void LoadChart::setClickable(bool clickable) { clickable_ = clickable; }

QSize LoadChart::sizeHint() const { return QSize(900, int(layout_->height())); }

void LoadChart::relayout()
{
    // Below 500 pixels the layout keeps its width of 500, and a narrower widget shows only its
    // left part.
    layout_ = std::make_unique<LoadChartLayout>(persons_, order_, search_, std::max(width(), 500));
    // Rounded up, so that a fractional height does not cut the last pixel line.
    setMinimumHeight(int(std::ceil(layout_->height())));
    update();
}

void LoadChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the width shapes the layout. A resize caused by the new minimum height in relayout()
    // therefore stops here instead of starting another round.
    if (std::abs(layout_->width() - std::max(width(), 500)) > 0.5)
        relayout();
}

void LoadChart::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, palette().base());
    // QRect::bottom() is the last pixel inside, while rowsBetween() wants the edge after it: an
    // area of 18 pixels from y 20 has bottom() 37 and needs 38.
    const auto [first, last] = layout_->rowsBetween(area.top(), area.bottom() + 1);
    paint(painter, *layout_, first, last, 0, area.top() < LoadChartLayout::axisHeight);
}

// Rows keep their layout coordinates and the painter is shifted instead: a row at y lands at y -
// offset, so a negative offset moves everything down. The painter's current font is the base font,
// so the caller sets it first. An empty range with the axis on paints the axis alone.
void LoadChart::paint(QPainter& painter, const LoadChartLayout& layout, int first, int last, qreal offset,
                      bool withAxis)
{
    painter.save();
    painter.translate(0, -offset);
    QFont font = painter.font();
    QFont bold = font;
    bold.setBold(true);
    const QPen text(QColor(20, 20, 20));
    const QPen grid(QColor(215, 215, 215));
    const qreal m = LoadChartLayout::margin;

    // Gridlines of the scale across the rows painted.
    if (first < last) {
        // An empty range has no first or last row to index, hence the condition. The lines are
        // painted before the rows so that the bars cover them.
        const qreal top = layout.rows()[first].bounds.top();
        const qreal bottom = layout.rows()[last - 1].bounds.bottom();
        painter.setPen(grid);
        QVector<QLineF> lines;
        for (const auto& tick : layout.ticks())
            lines.append(QLineF(tick.x, top, tick.x, bottom));
        painter.drawLines(lines);
    }
    if (withAxis) {
        painter.setPen(text);
        painter.setFont(font);
        for (const auto& tick : layout.ticks())
            painter.drawText(QRectF(tick.x - 40, 0, 80, LoadChartLayout::axisHeight - 2),
                             Qt::AlignHCenter | Qt::AlignBottom, LoadSummary::number(tick.value));
        painter.drawText(QRectF(m, 0, LoadChartLayout::nameWidth - m, LoadChartLayout::axisHeight - 2),
                         Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("godziny w roku"));
    }

    for (int r = first; r < last; ++r) {
        // The row's index is valid only in the lists of this same layout, in departments() for a
        // header and in persons() for a bar row.
        const LoadChartLayout::Row& row = layout.rows()[r];
        const QRectF b = row.bounds;
        if (row.department) {
            const LoadChartLayout::Department& d = layout.departments()[row.index];
            // The top two pixels stay unfilled, as a gap to the row above.
            painter.fillRect(b.adjusted(0, 2, 0, 0), departmentBackground);
            painter.setPen(text);
            painter.setFont(bold);
            painter.drawText(QRectF(m, b.top() + 2, layout.width() - 2 * m, b.height() - 2),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("%1 — %2: %3 godz. wobec pensum %4 godz. (%5)")
                                 .arg(d.name, LoadSummary::persons(d.persons), LoadSummary::number(d.hours),
                                      LoadSummary::number(d.pensum), signedNumber(d.hours - d.pensum)));
            continue;
        }
        const LoadPerson& p = layout.persons()[row.index];
        painter.setFont(font);
        painter.setPen(text);
        painter.drawText(QRectF(m + 8, b.top(), LoadChartLayout::nameWidth - m - 12, b.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, p.name());
        painter.fillRect(row.within, withinColour);
        if (!row.over.isEmpty())
            painter.fillRect(row.over, overColour);
        if (!row.missing.isEmpty()) {
            painter.fillRect(row.missing, missingColour);
            // Width 0 is a cosmetic pen in Qt, one pixel wide under every transformation.
            painter.setPen(QPen(withinColour, 0));
            painter.drawRect(row.missing);
        }
        // Painted after the bars, so the mark stays visible where the blue part meets the red or
        // the pale one.
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(QPointF(row.dutyX, b.top() + 1), QPointF(row.dutyX, b.bottom() - 1));
        // Already rounded to hundredths, so the comparisons with 0 below are not upset by
        // floating-point residue.
        const double difference = p.difference();
        painter.setPen(difference > 0 ? QPen(overColour) : difference < 0 ? QPen(withinColour) : text);
        painter.drawText(QRectF(layout.barRight() + 6, b.top(), LoadChartLayout::valuesWidth - 6, b.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 / %2 (%3)")
                             .arg(LoadSummary::number(p.hours), LoadSummary::number(p.pensum),
                                  signedNumber(difference)));
    }
    painter.restore();
}

void LoadChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && clickable_) {
        // Headers, the axis and the space around the rows give -1, and such a press goes on to the
        // base class.
        const int person = layout_->personAt(event->position());
        if (person >= 0) {
            Q_EMIT personClicked(layout_->persons()[person].idOsoba);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void LoadChart::mouseMoveEvent(QMouseEvent* event)
{
    const bool onPerson = clickable_ && layout_->personAt(event->position()) >= 0;
    setCursor(onPerson ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

bool LoadChart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The lookup needs widget coordinates, while showText() below wants the global ones.
        const int person = layout_->personAt(help->pos());
        if (person < 0) {
            // Removes the tooltip of the person left behind when the mouse rests on a header or
            // the axis.
            QToolTip::hideText();
            return true;
        }
        const LoadPerson& p = layout_->persons()[person];
        // One arg() call with all the texts replaces the markers in a single pass, so a percent
        // sign and digit inside a name are not taken for a marker.
        QToolTip::showText(help->globalPos(),
                           QStringLiteral("%1 (%2)\nGodziny w roku: %3\nPensum: %4\nRóżnica: %5%6")
                               .arg(p.name(), p.zaklad, LoadSummary::number(p.hours), LoadSummary::number(p.pensum),
                                    signedNumber(p.difference()),
                                    clickable_ ? QStringLiteral("\nKliknij, by pokazać osobę na stronie „Prowadzący”.")
                                               : QString()),
                           this);
        return true;
    }
    return QWidget::event(event);
}
