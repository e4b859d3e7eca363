/*
 * Computes a course's total hours and pay coefficient from edit texts, and formats the coefficient
 * as text again. The two readers either return a number or throw, and the computations call them,
 * so an unreadable text stops the result instead of counting as 0.
 */
#include "courses/CourseHours.h"

#include "courses/ConversionError.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int readInteger(const QString& text)
{
    // Only a truly empty text is 0; blanks alone pass this check, are trimmed to nothing and then
    // throw.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw ConversionError(QStringLiteral("„%1” nie jest prawidłową liczbą całkowitą.").arg(text));
    return n;
}

double readNumber(const QString& text, const QLocale& locale)
{
    bool ok = false;
    // Empty text throws here, so a caller for whom it is allowed must test for it first.
    const double x = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(x))
        throw ConversionError(QStringLiteral("„%1” nie jest prawidłową liczbą.").arg(text));
    return x;
}

QString totalHoursText(const QString& plannedHours, const QString& groups)
{
    // Two 32-bit factors cannot overflow 64 bits; the cut comes afterwards: 50000 × 50000 =
    // 2500000000 becomes -1794967296.
    const qint64 product = qint64(readInteger(plannedHours)) * readInteger(groups);
    return QString::number(qint32(product)); // wraps as a 32-bit product does
}

float combinedCoefficient(const std::array<std::optional<float>, 4>& tickedCoefficients, const QString& englishText,
                          const QLocale& locale)
{
    float p = 1.0f;
    // Every step rounds back to float, so changing the order of the factors can change the last
    // bits of the result.
    for (const std::optional<float>& k : tickedCoefficients) {
        if (k)
            p = float(double(*k) * double(p));
    }
    if (!englishText.isEmpty()) {
        const double english = readNumber(englishText, locale);
        if (english > 0)
            p = float(english * double(p));
    }
    // A product beyond single precision cannot be stored with the course.
    if (!std::isfinite(p))
        throw ConversionError(QStringLiteral("„%1” jest poza zakresem współczynnika.").arg(englishText));
    return p;
}

float withLectureRule(float coefficient, const QString& studentsText)
{
    // The limit is strict: 100 students leave 1.5 as it is, 101 raise it to 1.8.
    if (!studentsText.isEmpty() && readInteger(studentsText) > 100)
        return float(double(coefficient) * 1.2);
    return coefficient;
}

QString coefficientText(float coefficient, const QLocale& locale)
{
    if (coefficient == 0.0f || !std::isfinite(coefficient))
        return coefficient == 0.0f ? QStringLiteral("0") : locale.toString(double(coefficient));
    // The exact decimal expansion of the single-precision value: 150
    // digits hold every float exactly, so only the third digit decides.
    char buffer[200];
    // Scientific form puts the digits at fixed places: 0, 2 and 3, with the separator at 1. For
    // 1.25 the first two give 12, and the 5 that follows makes it 13.
    std::snprintf(buffer, sizeof buffer, "%.150e", std::fabs(double(coefficient)));
    const char* e = std::strchr(buffer, 'e');
    int exponent = std::atoi(e + 1); // value = d.ddd… × 10^exponent
    int digits = (buffer[0] - '0') * 10 + (buffer[2] - '0');
    if (buffer[3] >= '5')
        ++digits;
    // Rounding up can carry over: 9.96 gives 99, then 100, which is kept as 10 with the exponent
    // raised by one.
    if (digits == 100) {
        digits = 10;
        ++exponent;
    }
    QString mantissa = QString::number(digits);
    if (mantissa.endsWith(u'0'))
        mantissa.chop(1);
    const QString separator = locale.decimalPoint();
    const QString sign = coefficient < 0 ? QStringLiteral("-") : QString();

    // In a locale with a decimal comma, 150 has exponent 2 and mantissa 15 and becomes 1,5E0002.
    if (exponent >= 2 || exponent <= -6) {
        QString text = mantissa.left(1);
        if (mantissa.size() > 1)
            text += separator + mantissa.mid(1);
        const QString power = QString::number(std::abs(exponent)).rightJustified(4, u'0');
        return sign + text + u'E' + (exponent < 0 ? QStringLiteral("-") : QString()) + power;
    }
    // Digits before the separator: exponent + 1 (none when the value is below 1).
    const int whole = exponent + 1;
    // With a decimal comma, 0.05 has whole = -1 and becomes 0,05; 20 has whole = 2 and mantissa 2,
    // so a zero is added back; 1.25 becomes 1,3.
    QString text;
    if (whole <= 0)
        text = QStringLiteral("0") + separator + QString(-whole, u'0') + mantissa;
    else if (whole >= mantissa.size())
        text = mantissa + QString(whole - mantissa.size(), u'0');
    else
        text = mantissa.left(whole) + separator + mantissa.mid(whole);
    return sign + text;
}
