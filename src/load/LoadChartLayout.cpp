/*
 * Works out all positions of the load overview once, in the constructor; afterwards the object is
 * only read. Persons are grouped into departments and totalled, then filtered by the search text,
 * and the largest figure left sets the scale. Only then are the rows stacked from top to bottom,
 * since every bar edge goes through xOf(), which needs that scale. The rows touch each other in
 * rising y, which the binary searches in rowsBetween() and personAt() rely on.
 */
#include "load/LoadChartLayout.h"

#include "data/SearchText.h"

#include <QCollator>
#include <QLocale>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

const QCollator& polishOrder()
{
    // Built on the first call and then shared by the sorting of departments and of persons.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// The id settles equal names, so namesakes keep the same order whatever order the list arrived in.
bool byName(const LoadPerson& a, const LoadPerson& b)
{
    if (const int c = polishOrder().compare(a.nazwisko, b.nazwisko))
        return c < 0;
    if (const int c = polishOrder().compare(a.imie, b.imie))
        return c < 0;
    return a.idOsoba < b.idOsoba;
}

} // namespace

double LoadChartLayout::tickStep(double maximum, int wanted)
{
    // Written as a negation so that NaN is caught too; the logarithm below needs a positive
    // number.
    if (!(maximum > 0) || wanted < 1)
        return 1;
    // For a maximum of 1000 and 8 ticks, raw is 125 and power 100; 100 is too small, so the step
    // becomes 200 and the scale gets fewer ticks than asked for.
    const double raw = maximum / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw)
            return factor * power;
    // Reached only if rounding in log10 or pow leaves even ten times the power just below raw.
    return 10 * power;
}

LoadChartLayout::LoadChartLayout(QList<LoadPerson> persons, LoadOrder order, const QString& search, qreal width)
    : persons_(std::move(persons)), width_(width)
{
    // Departments alphabetically, each with its totals over all its persons.
    QList<QString> names;
    // The name is the key, not idZaklad, so departments of the same name form one group.
    for (const LoadPerson& p : persons_)
        if (!names.contains(p.zaklad))
            names.append(p.zaklad);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return polishOrder().compare(a, b) < 0; });
    QHash<QString, int> departmentOf;
    for (const QString& name : names) {
        departmentOf.insert(name, int(departments_.size()));
        departments_.append(Department{name});
    }
    // Summed before the search filter, so typing in the search box leaves the totals unchanged.
    for (const LoadPerson& p : persons_) {
        Department& d = departments_[departmentOf.value(p.zaklad)];
        ++d.persons;
        d.hours += p.hours;
        d.pensum += p.pensum;
    }

    // The persons shown, in the order asked for inside each department.
    const QString wanted = searchFolded(search.trimmed());
    // Holds indexes into persons_, one list per department, in the order of departments_.
    QList<QList<int>> shown(departments_.size());
    double maximum = 0;
    for (int i = 0; i < persons_.size(); ++i) {
        const LoadPerson& p = persons_[i];
        // Both word orders are tried, so surname first and first name first each find the person.
        // The search text was folded the same way above; otherwise case and diacritics would
        // matter.
        if (!wanted.isEmpty() && !searchFolded(p.name()).contains(wanted)
            && !searchFolded(p.imie + u' ' + p.nazwisko).contains(wanted))
            continue;
        shown[departmentOf.value(p.zaklad)].append(i);
        // Counts only the persons shown, so narrowing the search stretches the remaining bars.
        maximum = std::max({maximum, p.hours, p.pensum});
    }
    // Orders indexes, not persons. Equal figures leave the switch and are settled by name.
    const auto less = [this, order](int a, int b) {
        const LoadPerson& x = persons_[a];
        const LoadPerson& y = persons_[b];
        switch (order) {
        case LoadOrder::Difference:
            if (x.difference() != y.difference())
                return x.difference() > y.difference();
            break;
        case LoadOrder::Hours:
            if (x.hours != y.hours)
                return x.hours > y.hours;
            break;
        case LoadOrder::Name:
            break;
        }
        return byName(x, y);
    };

    // The scale: the largest figure shown reaches the bar area's right edge,
    // rounded up to a whole tick.
    barLeft_ = margin + nameWidth;
    // At a width of 900 the bars run from 216 to 744; below 492 the area keeps its minimum of 120
    // and the values move past the right margin.
    barRight_ = std::max(barLeft_ + 120, width_ - valuesWidth - margin);
    const double step = tickStep(maximum, 8);
    // A maximum of 900 gives a step of 200 and a top of 1000. With nobody shown the step is 1, and
    // taking at least one step keeps the division below from dividing by zero.
    const double top = std::max(step, std::ceil(maximum / step) * step);
    scale_ = (barRight_ - barLeft_) / top;
    // Half a step of tolerance keeps the last tick when repeated adding ends slightly above top.
    for (double v = 0; v <= top + step / 2; v += step)
        ticks_.append(Tick{v, xOf(v)});

    qreal y = axisHeight;
    for (int d = 0; d < departments_.size(); ++d) {
        // A department without a match gets no header either.
        if (shown[d].isEmpty())
            continue;
        Row header;
        header.department = true;
        header.index = d;
        header.bounds = QRectF(0, y, width_, departmentHeight);
        rows_.append(header);
        y += departmentHeight;
        std::stable_sort(shown[d].begin(), shown[d].end(), less);
        for (int i : shown[d]) {
            const LoadPerson& p = persons_[i];
            Row row;
            row.index = i;
            row.bounds = QRectF(0, y, width_, rowHeight);
            const qreal barTop = y + 3;
            const qreal barHeight = rowHeight - 6;
            // Negative figures are drawn as 0, so no bar runs left into the names.
            const double hours = std::max(0.0, p.hours);
            const double pensum = std::max(0.0, p.pensum);
            const double within = std::min(hours, pensum);
            row.within = QRectF(QPointF(xOf(0), barTop), QPointF(xOf(within), barTop + barHeight));
            // With a duty of 210, 250 hours give blue to 210 and red from 210 to 250; 180 hours
            // give blue to 180 and a pale part up to 210. Equal figures leave both rectangles
            // empty.
            if (hours > pensum)
                row.over = QRectF(QPointF(xOf(pensum), barTop), QPointF(xOf(hours), barTop + barHeight));
            else if (hours < pensum)
                row.missing = QRectF(QPointF(xOf(hours), barTop), QPointF(xOf(pensum), barTop + barHeight));
            row.dutyX = xOf(pensum);
            rows_.append(row);
            y += rowHeight;
        }
    }
    height_ = y + margin;
}

qreal LoadChartLayout::xOf(double hours) const { return barLeft_ + hours * scale_; }

// Edges that merely touch do not count: with a header at 20 to 44 and a person's row at 44 to 62,
// the band 44 to 62 gives {1, 2}, the person's row alone. An empty result has first equal to last.
std::pair<int, int> LoadChartLayout::rowsBetween(qreal top, qreal bottom) const
{
    const auto first = std::lower_bound(rows_.begin(), rows_.end(), top,
                                        [](const Row& row, qreal y) { return row.bounds.bottom() <= y; });
    const auto last = std::lower_bound(first, rows_.end(), bottom,
                                       [](const Row& row, qreal y) { return row.bounds.top() < y; });
    return {int(first - rows_.begin()), int(last - rows_.begin())};
}

int LoadChartLayout::personAt(const QPointF& point) const
{
    // The band needs some height, because one of zero height on a row's top edge would find no
    // row. contains() then also checks x.
    const auto [first, last] = rowsBetween(point.y(), point.y() + 0.001);
    for (int r = first; r < last; ++r)
        if (!rows_[r].department && rows_[r].bounds.contains(point))
            return rows_[r].index;
    return -1;
}
