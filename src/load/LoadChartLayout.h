#pragma once

#include "load/LoadPerson.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <utility>

// How the persons of the load overview are ordered inside their department.
enum class LoadOrder {
    Difference, // most over the duty first, most under it last
    Name,       // surname, then first name, Polish alphabetical order
    Hours,      // most hours first
};

// Where everything of the load overview goes, without painting it: one row
// per department (its name and totals) followed by one bar row per person.
// A bar runs from 0 to the person's hours on a common scale: the part within
// the duty (blue), the part above it (red), the hours missing to it (a pale
// blue frame), and a mark at the duty.
class LoadChartLayout {
public:
    static constexpr qreal rowHeight = 18;
    static constexpr qreal departmentHeight = 24;
    static constexpr qreal axisHeight = 20;
    static constexpr qreal nameWidth = 210;
    static constexpr qreal valuesWidth = 150;
    static constexpr qreal margin = 6;

    struct Department {
        QString name;
        int persons = 0;
        double hours = 0;
        double pensum = 0;
    };
    struct Row {
        bool department = false;
        int index = -1; // into persons() or departments()
        QRectF bounds;  // the whole row
        QRectF within;  // hours within the duty
        QRectF over;    // hours above the duty (empty when none)
        QRectF missing; // hours missing to the duty (empty when none)
        qreal dutyX = 0;
    };
    struct Tick {
        double value = 0;
        qreal x = 0;
    };

    // Persons whose name contains `search` (letter case and diacritics
    // ignored) are laid out, grouped by department (alphabetically); a
    // department's totals count all its persons.
    LoadChartLayout(QList<LoadPerson> persons, LoadOrder order, const QString& search, qreal width);

    const QList<LoadPerson>& persons() const { return persons_; }
    const QList<Department>& departments() const { return departments_; }
    const QList<Row>& rows() const { return rows_; }
    const QList<Tick>& ticks() const { return ticks_; }
    qreal width() const { return width_; }
    qreal height() const { return height_; }
    // The bar area's left edge and the x of a number of hours on the scale.
    qreal barLeft() const { return barLeft_; }
    qreal barRight() const { return barRight_; }
    qreal xOf(double hours) const;

    // The person whose row holds the point, or -1.
    int personAt(const QPointF& point) const;
    // The rows [first, last) that reach into the band from `top` to `bottom`.
    std::pair<int, int> rowsBetween(qreal top, qreal bottom) const;

    // A round step for about `wanted` ticks up to `maximum` (1, 2 or 5 times a power of ten).
    static double tickStep(double maximum, int wanted);

private:
    QList<LoadPerson> persons_;
    QList<Department> departments_;
    QList<Row> rows_;
    QList<Tick> ticks_;
    qreal width_ = 0;
    qreal height_ = 0;
    qreal barLeft_ = 0;
    qreal barRight_ = 0;
    double scale_ = 1;
};
