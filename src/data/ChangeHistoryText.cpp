/*
 * Turns stored history codes and values into the Polish texts shown to the user. The functions
 * keep no state of their own; change() builds on value(), and isSecret() gives callers the flag
 * that both take. Stored numbers are read in the C locale and written in the Polish one.
 */
#include "data/ChangeHistoryText.h"

#include "data/ChangeHistoryWriter.h"

#include <QLocale>

namespace {

const QLocale& polish()
{
    static const QLocale locale = [] {
        // Without group separators 1234.5 is shown as "1234,5", with no space after the thousands.
        QLocale l(QLocale::Polish, QLocale::Poland);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

} // namespace

QString ChangeHistoryText::kind(const QString& code)
{
    if (code == ChangeHistoryWriter::inserted)
        return QStringLiteral("dodanie");
    if (code == ChangeHistoryWriter::updated)
        return QStringLiteral("zmiana");
    if (code == ChangeHistoryWriter::deleted)
        return QStringLiteral("usunięcie");
    if (code == ChangeHistoryWriter::yearCopy)
        return QStringLiteral("nowy rok");
    // An unknown code is shown as stored.
    return code;
}

QString ChangeHistoryText::when(const QDateTime& time) { return time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

QString ChangeHistoryText::value(const QVariant& stored, bool numeric, bool secret)
{
    // Tested before null, so a password's empty entry does not show as "(puste)".
    if (secret)
        return QStringLiteral("(ukryte)");
    if (stored.isNull() || !stored.isValid())
        return QStringLiteral("(puste)");
    const QString text = stored.toString();
    // Text that does not parse as a number falls through and is shown unchanged, even in a numeric
    // column.
    if (numeric) {
        bool ok = false;
        const double x = QLocale::c().toDouble(text, &ok);
        if (ok)
            return polish().toString(x, 'g', QLocale::FloatingPointShortest);
    }
    return text.isEmpty() ? QStringLiteral("(pusty tekst)") : text;
}

QString ChangeHistoryText::change(const QVariant& before, const QVariant& after, bool numeric, bool secret)
{
    if (secret)
        return QStringLiteral("zmienione");
    return value(before, numeric) + QStringLiteral(" → ") + value(after, numeric);
}

// The writer asks this too, before storing: a column named here goes into the history with NULL
// for both values.
bool ChangeHistoryText::isSecret(const QString& table, const QString& column)
{
    return table == QLatin1String("users")
           && (column.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0
               || column.compare(QLatin1String("password_hash"), Qt::CaseInsensitive) == 0);
}
