// Numbers as the windows read and show them: the course hours' integer and
// locale number reading, the combined coefficient and its two-digit text,
// and the dataset fields' text round trip. Each reading gives a value or
// its Polish refusal; a value shown and read back is the value stored.
#include "FuzzSupport.h"

#include "courses/ConversionError.h"
#include "courses/CourseHours.h"
#include "data/DatasetError.h"
#include "data/FieldText.h"
#include "data/FieldValue.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startApplication(false);
    return 0;
}

namespace {

float floatAt(const QByteArray& b, int i)
{
    unsigned char raw[4] = {};
    for (int k = 0; k < 4 && i + k < b.size(); ++k)
        raw[k] = static_cast<unsigned char>(b[i + k]);
    float f;
    std::memcpy(&f, raw, 4);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    if (input.isEmpty())
        return 0;
    const unsigned char mode = static_cast<unsigned char>(input[0]);
    const QString text = QString::fromUtf8(input.mid(1));
    const QLocale locale = (mode & 1) ? QLocale(QLocale::Polish, QLocale::Poland) : QLocale::c();
    QLocale::setDefault(locale);

    try {
        const int n = readInteger(text);
        if (readInteger(QString::number(n)) != n)
            std::abort();
    } catch (const ConversionError&) {
    }
    try {
        const double x = readNumber(text, locale);
        if (!std::isfinite(x))
            std::abort();
    } catch (const ConversionError&) {
    }
    try {
        const qsizetype half = text.size() / 2;
        totalHoursText(text.left(half), text.mid(half));
    } catch (const ConversionError&) {
    }

    // four ticked coefficients from the bytes, the rest of the text as the English multiplier
    std::array<std::optional<float>, 4> ticked;
    for (int k = 0; k < 4; ++k)
        if (mode & (2 << k))
            ticked[size_t(k)] = floatAt(input, 1 + 4 * k);
    try {
        const float c = combinedCoefficient(ticked, text.mid(16), locale);
        withLectureRule(c, text.left(4));
    } catch (const ConversionError&) {
    }
    const float shown = floatAt(input, 1);
    const QString coefficient = coefficientText(shown, locale);
    const double magnitude = std::fabs(double(shown));
    if (std::isfinite(shown) && magnitude >= 1e-5 && magnitude < 100) {
        // two significant digits: within 5 % of the value
        const double back = readNumber(coefficient, locale);
        if (std::fabs(back - double(shown)) > 0.0501 * magnitude)
            std::abort();
    }

    // a field's text read back gives the same value
    static const FieldType types[] = {FieldType::Integer, FieldType::LargeInt, FieldType::Single,
                                      FieldType::Double, FieldType::String};
    FieldDef field;
    field.name = QStringLiteral("f");
    field.type = types[(mode >> 5) % std::size(types)];
    try {
        const QVariant value = fieldValueFromText(field, text);
        if (field.isNumeric() && !isNullValue(value) && !std::isfinite(value.toDouble()))
            std::abort(); // nan or inf would reach the database
        const QVariant again = fieldValueFromText(field, fieldText(field, value));
        if (!sameFieldValue(value, again) && !(isNullValue(value) && isNullValue(again)))
            std::abort();
    } catch (const DatasetError&) {
    }
    return 0;
}
