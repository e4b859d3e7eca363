/*
 * Totals a list of persons and words the result in Polish; number() and persons() also serve the
 * chart's labels.
 */
#include "load/LoadSummary.h"

#include <QLocale>

#include <cmath>

namespace {
double rounded(double value) { return std::rint(value * 100) / 100; }
} // namespace

LoadSummary LoadSummary::of(const QList<LoadPerson>& persons)
{
    LoadSummary summary;
    for (const LoadPerson& person : persons) {
        // Already rounded per person, so the sums match the differences shown in the rows. Someone
        // exactly at the duty counts on neither side.
        const double difference = person.difference();
        if (difference > 0) {
            ++summary.over;
            summary.overHours += difference;
        } else if (difference < 0) {
            ++summary.under;
            // Subtracting the negative difference keeps the missing hours positive.
            summary.underHours -= difference;
        }
        summary.hours += person.hours;
        summary.pensum += person.pensum;
    }
    // Adding many decimals leaves binary residue, removed here once more.
    summary.overHours = rounded(summary.overHours);
    summary.underHours = rounded(summary.underHours);
    summary.hours = rounded(summary.hours);
    summary.pensum = rounded(summary.pensum);
    return summary;
}

QString LoadSummary::number(double value)
{
    static const QLocale polish(QLocale::Polish, QLocale::Poland);
    // Two decimals are always written first and then trimmed: "12,00" becomes "12" and "1234,50"
    // becomes "1234,5".
    QString text = polish.toString(rounded(value), 'f', 2);
    if (text.endsWith(QLatin1String(",00")))
        text.chop(3);
    else if (text.contains(u',') && text.endsWith(u'0'))
        text.chop(1);
    // A value such as -0.001 rounds to negative zero and would otherwise show its minus.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString LoadSummary::persons(int count)
{
    // The teens are the exception to the last digit: 22 takes "osoby", but 12 and 112 take "osób".
    const int tens = count % 100;
    const int units = count % 10;
    QString word;
    if (count == 1)
        word = QStringLiteral("osoba");
    else if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        word = QStringLiteral("osoby");
    else
        word = QStringLiteral("osób");
    return QString::number(count) + u' ' + word;
}

QString LoadSummary::text(const QString& whose) const
{
    return QStringLiteral("Ponad pensum: %1, %2 godz. ponadwymiarowych · Poniżej pensum: %3, brakuje %4 godz. · "
                          "%5: %6 godz. wobec pensum %7 godz.")
        .arg(persons(over), number(overHours), persons(under), number(underHours), whose, number(hours),
             number(pensum));
}
