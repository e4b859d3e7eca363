/*
 * Converts field values to text for display and editing, and typed text back to values.
 * Floating-point numbers use the default locale in both directions, while whole numbers are plain
 * digits. Null and blank text stand for each other in number fields; text for the remaining types
 * is returned as typed.
 */
#include "data/FieldText.h"

#include "data/DatasetError.h"
#include "data/FieldValue.h"

#include <QDateTime>
#include <QLocale>

namespace {

// The fewest significant digits (from `fewest`, the type's usual precision,
// up to `most`, which always suffices) whose text reads back as exactly the
// stored value: an edit shown and stored again unchanged never rounds it.
template <typename Real>
QString shortestText(const QLocale& locale, Real x, int fewest, int most)
{
    QString text;
    for (int digits = fewest; digits <= most; ++digits) {
        // Group separators are dropped to leave plain digits in an editor. As a double, 0.1 stops
        // at 15 digits, but 0.1 + 0.2 needs all 17 and shows 0.30000000000000004.
        text = locale.toString(double(x), 'g', digits).remove(locale.groupSeparator());
        bool ok = false;
        // Narrowing to Real before comparing lets a float 0.1 pass as "0.1"; compared as doubles,
        // the two would differ.
        if (Real(locale.toDouble(text, &ok)) == x && ok)
            break;
    }
    return text;
}

} // namespace

QString fieldText(const FieldDef& field, const QVariant& value)
{
    if (isNullValue(value))
        return {};
    const QLocale locale;
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QString::number(value.toLongLong());
    case FieldType::Single:
        return shortestText(locale, value.toFloat(), 7, 9);
    case FieldType::Double:
        return shortestText(locale, value.toDouble(), 15, 17);
    case FieldType::DateTime:
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    case FieldType::Date:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

QVariant fieldValueFromText(const FieldDef& field, const QString& text)
{
    const QLocale locale;
    const QString trimmed = text.trimmed();
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::LargeInt: {
        if (trimmed.isEmpty())
            return {};
        bool ok = false;
        const qlonglong n = trimmed.toLongLong(&ok);
        if (!ok)
            throw DatasetError(QStringLiteral("„%1” nie jest prawidłową liczbą całkowitą.").arg(text));
        return n;
    }
    case FieldType::Single:
    case FieldType::Double: {
        if (trimmed.isEmpty())
            return {};
        bool ok = false;
        const double x = locale.toDouble(trimmed, &ok);
        if (!ok)
            throw DatasetError(QStringLiteral("„%1” nie jest prawidłową liczbą.").arg(text));
        // The number is already parsed by locale, so this step adds only the field's limits: 1e40
        // is refused for a Single.
        return toFieldValue(field, x);
    }
    default:
        return text;
    }
}
