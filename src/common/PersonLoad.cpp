/*
 * Keeps the year hours of the persons last read in a hash keyed by person id. The grid columns
 * look the figures up whenever a cell is asked for, so they follow a new reload() without being
 * rebuilt. read_ separates a person without hours (shown as 0) from hours that were not read
 * (shown blank). contribution() works out a single assignment from the course row alone and does
 * not touch the hash.
 */
#include "common/PersonLoad.h"

#include "common/Sesja.h"
#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"

#include <QBrush>
#include <QColor>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

double round2(double v) { return std::round(v * 100.0) / 100.0; }

const QString notCovered = QStringLiteral("Godzin tej osoby jeszcze nie policzono: pokaż stronę ponownie.");

} // namespace

void PersonLoad::reload(const Sesja& sesja)
{
    // Cleared first: after a failed read no figure is stale.
    persons_.clear();
    read_ = false;
    if (YearHours* hours = YearHours::current()) {
        persons_ = hours->read(TZEPMainDataModule::instance().LOCALZEP(), sesja.user().idWydzial(), sesja.rok());
        // Set only once read() has returned: if it throws, the cells stay blank instead of
        // claiming 0 hours.
        read_ = true;
    }
}

std::optional<YearHours::Person> PersonLoad::of(const QVariant& idOsoba) const
{
    const auto it = persons_.constFind(idOsoba.toLongLong());
    // A null id converts to 0, so without the null test it could match an entry stored under 0.
    if (idOsoba.isNull() || it == persons_.constEnd())
        return std::nullopt;
    return *it;
}

QList<GridColumn> PersonLoad::columns(const CachedDataset& staff, bool withPensum) const
{
    const auto person = [this, &staff](int row) -> std::optional<YearHours::Person> {
        const auto p = of(staff.valueAt(row, QStringLiteral("idOsoba")));
        if (!p && read_)
            return YearHours::Person{};
        return p;
    };
    const auto pensum = [&staff](int row) { return staff.valueAt(row, QStringLiteral("pensum")).toDouble(); };
    const auto common = [](int role) -> QVariant {
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    };
    QList<GridColumn> list;
    // [=] copies the helper lambdas, which end with this call. The copies still refer to this
    // object and to staff, so staff too must live as long as the columns are used.
    list.append({QStringLiteral("godzWRoku"), QStringLiteral("Godz. w roku"), 70, [=](int row, int role) -> QVariant {
                     const auto p = person(row);
                     if (role == Qt::DisplayRole)
                         return p ? number(p->hours) : QString();
                     if (role == Qt::ToolTipRole && !p)
                         return notCovered;
                     return common(role);
                 }});
    if (withPensum) {
        list.append({QStringLiteral("pensumOsoby"), QStringLiteral("Pensum"), 60, [=](int row, int role) -> QVariant {
                         if (role == Qt::DisplayRole)
                             return number(pensum(row));
                         return common(role);
                     }});
    }
    list.append({QStringLiteral("roznica"), QStringLiteral("Różnica"), 60, [=](int row, int role) -> QVariant {
                     const auto p = person(row);
                     if (!p)
                         return role == Qt::ToolTipRole ? QVariant(notCovered) : common(role);
                     // Rounded before it is compared with 0, so that a tiny binary remainder is
                     // not coloured. 312.5 hours against a duty of 240 give 72.5, shown as "+72,5"
                     // in red.
                     const double difference = round2(p->hours - pensum(row));
                     if (role == Qt::DisplayRole)
                         return signedNumber(difference);
                     if (role == Qt::ForegroundRole && difference != 0)
                         return QBrush(difference > 0 ? QColor(200, 0, 0) : QColor(0, 0, 200));
                     return common(role);
                 }});
    return list;
}

double PersonLoad::contribution(const CachedDataset& course, const AssignmentHours& h)
{
    const auto value = [&course](const char* field) { return course.value(QLatin1String(field)).toDouble(); };
    // Each form is rounded before the sum, which can differ from rounding the total: two forms of
    // 0.125 each give 0.13 + 0.13 = 0.26, not 0.25.
    double total = round2(h.w * value("wsp_w")) + round2(h.c * value("wsp_c")) + round2(h.l * value("wsp_l"))
                   + round2(h.p * value("wsp_p")) + round2(h.lk * value("wsp_lk"));
    // The person's share of the course's lecture bonus, as the statements
    // count it: one hour for every full 12 students above 30 (at most 15,
    // none without lecture hours), times the lecture hours taught, divided
    // by the course's lecture hours, rounded half up to hundredths. Whole
    // numbers throughout, so a share such as 7 of 24 hours of a bonus of 15
    // (4.375) rounds as the database rounds it, never on a binary fraction.
    const auto whole = [&course](const char* field) { return course.value(QLatin1String(field)).toLongLong(); };
    const long long lectureHours = whole("w_g");
    // The test of lectureHours also guards the division below.
    if (h.w > 0 && lectureHours > 0 && whole("w_liczbaGodzin") > 0) {
        // Integer division drops the remainder: 41 students give 11 / 12 = 0, 42 give 1, and 210
        // or more give 15. With 10 students -20 / 12 is -1, which the clamp raises to 0.
        const long long bonus = std::clamp((whole("liczbaStudentow") - 30) / 12, 0LL, 15LL);
        // Adding half the divisor before dividing rounds half up. For 7 of 24 hours and a bonus of
        // 15: (200 * 7 * 15 + 24) / 48 = 21024 / 48 = 438, so 4.38.
        const long long hundredths = (200 * h.w * bonus + lectureHours) / (2 * lectureHours);
        total += double(hundredths) / 100.0;
    }
    return total;
}

QString PersonLoad::number(double value)
{
    QString text = QLocale(QLocale::Polish, QLocale::Poland).toString(round2(value), 'f', 2);
    const QChar comma = QLocale(QLocale::Polish, QLocale::Poland).decimalPoint().at(0);
    // Zeros are cut only behind a comma, as "100" would otherwise shrink to "1". "312,50" becomes
    // "312,5", and "10,00" becomes "10," and then "10".
    if (text.contains(comma)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(comma))
            text.chop(1);
    }
    // A small negative such as -0.001 rounds to negative zero, whose sign must not show.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString PersonLoad::signedNumber(double value)
{
    const QString text = number(value);
    // The sign is decided on the rounded value, so 0.004 gives "0" and not "+0"; a minus already
    // comes from number().
    return round2(value) > 0 ? u'+' + text : text;
}
