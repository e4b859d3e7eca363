/*
 * Brings values to one storage form per field type, and tests and compares them with a single
 * notion of null. toFieldValue() first lets through values already in that form, then settles
 * nulls, then converts by field type. DatasetFields sends both rows read and values entered
 * through it, so sameFieldValue() compares values of like type.
 */
#include "data/FieldValue.h"

#include "data/DatasetError.h"

#include <QDateTime>

#include <cmath>
#include <limits>

bool isNullValue(const QVariant& value)
{
    // An empty text is a value (users.password holds one); SQL NULL arrives
    // from the provider as an invalid QVariant.
    if (value.typeId() == QMetaType::QString)
        return false;
    return !value.isValid() || value.isNull();
}

bool sameFieldValue(const QVariant& a, const QVariant& b)
{
    const bool aNull = isNullValue(a);
    const bool bNull = isNullValue(b);
    // Null equals only null: against 0 or an empty text it differs.
    if (aNull || bNull)
        return aNull == bNull;
    return a == b;
}

namespace {

// "nan", "inf" and numbers beyond single precision are read by the number
// parsers but can be stored in no column: refused, never turned into inf.
double realOfField(const FieldDef& field, double x, const QString& text)
{
    if (!std::isfinite(x) || (field.type == FieldType::Single && std::fabs(x) > double(std::numeric_limits<float>::max())))
        throw DatasetError(QStringLiteral("„%1” nie jest liczbą, którą można zapisać w polu %2.").arg(text, field.displayName()));
    // Rounded to what single precision can hold, so 0.1 is kept as about 0.100000001.
    return field.type == FieldType::Single ? double(float(x)) : x;
}

} // namespace

QVariant toFieldValue(const FieldDef& field, const QVariant& value)
{
    const int type = value.typeId();
    // A value already of the field's storage type stays as it is (every
    // value read is brought here, often twice).
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        if (type == QMetaType::LongLong && !value.isNull())
            return value;
        break;
    case FieldType::Double:
        // NaN and infinity miss this shortcut on purpose and go on to realOfField(), which refuses
        // them.
        if (type == QMetaType::Double && !value.isNull() && std::isfinite(*static_cast<const double*>(value.constData())))
            return value;
        break;
    case FieldType::String:
        // A null QString is not let through; it goes on to the String case below and becomes an
        // empty text.
        if (type == QMetaType::QString && !static_cast<const QString*>(value.constData())->isNull())
            return value;
        break;
    default:
        break;
    }
    if (isNullValue(value))
        return {};
    const bool isText = type == QMetaType::QString;
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::LargeInt: {
        if (isText) {
            const QString text = value.toString().trimmed();
            // Clearing a number field means null, not 0 and not an error: "  " gives null, " 12 "
            // gives 12.
            if (text.isEmpty())
                return {};
            bool ok = false;
            // Fails on "1.5" and "12a", and also on a whole number too large for 64 bits.
            const qlonglong n = text.toLongLong(&ok);
            if (!ok)
                throw DatasetError(QStringLiteral("„%1” nie jest prawidłową liczbą całkowitą.").arg(value.toString()));
            return n;
        }
        // The fraction is cut off, 2.7 giving 2, whereas QVariant::toLongLong() would round it to
        // 3.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return qlonglong(value.toDouble());
        return value.toLongLong();
    }
    case FieldType::Single:
    case FieldType::Double: {
        if (isText) {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return {};
            bool ok = false;
            const double x = text.toDouble(&ok);
            if (!ok)
                throw DatasetError(QStringLiteral("„%1” nie jest prawidłową liczbą.").arg(value.toString()));
            return realOfField(field, x, value.toString());
        }
        return realOfField(field, value.toDouble(), value.toString());
    }
    case FieldType::Boolean:
        return value.toBool();
    case FieldType::DateTime:
        return value.toDateTime();
    case FieldType::Date:
        return value.toDate();
    case FieldType::Time:
        return value.toTime();
    case FieldType::Bytes:
        return value.toByteArray();
    case FieldType::String: {
        const QString text = value.toString();
        // Keeps an empty text distinct from a null QString, so the shortcut above accepts it the
        // next time.
        return text.isNull() ? QString(QLatin1String("")) : text;
    }
    }
    return value;
}
