#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zep3::reports {

// The value of an expression. Empty (null) values take part in arithmetic as
// 0 and in concatenation as an empty text, the way report designs expect a
// missing sum to behave; they still print as nothing.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, DateTime };

    Value() = default;
    static Value fromBool(bool b);
    static Value fromInt(qint64 i);
    static Value fromDouble(double d);
    static Value fromString(QString s); // NUL characters are left out
    static Value fromDateTime(QDateTime dt);
    static Value fromVariant(const QVariant& v);

    // How a value from outside (a query's cell, a variable) reads, by its Qt
    // type: the one place that sorts Qt's types, so the script, the data's
    // JSON and the data sources' compact columns read a cell alike. Null is
    // also a null value of any type; Date is a day without a time; Text is
    // anything else, read as QVariant::toString gives it.
    enum class Kind { Null, Bool, Int, Double, DateTime, Date, Text };
    static Kind kindOf(const QVariant& v);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isNumber() const { return m_type == Type::Int || m_type == Type::Double || m_type == Type::Bool; }
    bool isString() const { return m_type == Type::String; }

    double toDouble() const;
    // truncated; a real beyond 64-bit integers saturates (see fitsInt)
    qint64 toInt() const;
    bool fitsInt() const;
    bool toBool() const;
    // text without any display format, numbers with a '.' (the script's view)
    QString toString() const;
    const QDateTime& dateTime() const { return m_dateTime; }

    // grouping and '=': numbers by value, texts exactly, null equals null
    // and an empty text; null against a number counts as 0
    bool equals(const Value& other) const;
    // -1, 0, 1; numbers by value (equal within 1e-9 relative), texts in
    // Polish order
    int compare(const Value& other) const;

private:
    Type m_type = Type::Null;
    qint64 m_int = 0;
    double m_double = 0;
    QString m_string;
    QDateTime m_dateTime;
};

} // namespace zep3::reports
