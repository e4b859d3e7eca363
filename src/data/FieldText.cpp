#include "data/FieldText.h"

#include "data/DatasetError.h"
#include "data/FieldValue.h"

#include <QDateTime>
#include <QLocale>

QString fieldText(const FieldDef& field, const QVariant& value)
{
    if (isNullValue(value))
        return {};
    const QLocale locale;
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QString::number(value.toLongLong());
    case FieldType::Single: {
        QString text = locale.toString(double(value.toFloat()), 'g', 7);
        return text.remove(locale.groupSeparator());
    }
    case FieldType::Double: {
        QString text = locale.toString(value.toDouble(), 'g', 15);
        return text.remove(locale.groupSeparator());
    }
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
        return toFieldValue(field, x);
    }
    default:
        return text;
    }
}
