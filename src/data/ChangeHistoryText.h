#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// How the change history is told to the user, in Polish whatever the
// system's locale: kinds of change, times, and stored values with the
// decimal comma.
class ChangeHistoryText {
public:
    // "dodanie", "zmiana", "usunięcie", "nowy rok" for the stored codes.
    static QString kind(const QString& code);
    // "01.01.2027 10:15:03"
    static QString when(const QDateTime& time);
    // A stored value as shown: "(puste)" for none, a number in the Polish
    // format when the column is numeric, "(ukryte)" for a password.
    static QString value(const QVariant& stored, bool numeric, bool secret = false);
    // "old → new" of one column's change.
    static QString change(const QVariant& before, const QVariant& after, bool numeric, bool secret = false);
    // Columns whose values the history never holds (credentials).
    static bool isSecret(const QString& table, const QString& column);
};
