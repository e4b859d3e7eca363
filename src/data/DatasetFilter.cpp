/*
 * Turns a filter text into a list of conditions and tests rows against it. A forward-only reader
 * hands parse a field, an operator and a value in turn, and the first piece that does not fit
 * throws. Later, matches asks its callback for the field values and stops at the first failed
 * condition. Field names are not checked against a dataset here.
 */
#include "data/DatasetFilter.h"

#include "data/DatasetError.h"

namespace {

class FilterReader {
public:
    explicit FilterReader(const QString& text) : s_(text) {}

    void skipBlanks()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    bool atEnd()
    {
        skipBlanks();
        return pos_ >= s_.size();
    }
    QString word()
    {
        skipBlanks();
        const qsizetype start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'_'))
            ++pos_;
        return s_.mid(start, pos_ - start);
    }
    QString op()
    {
        skipBlanks();
        if (s_.mid(pos_, 2) == QLatin1String("<>")) {
            pos_ += 2;
            return QStringLiteral("<>");
        }
        if (pos_ < s_.size() && s_[pos_] == u'=') {
            ++pos_;
            return QStringLiteral("=");
        }
        return {};
    }
    // Gives a double for a number, a QString for a quoted text, and an invalid QVariant when
    // neither can be read or the closing quote is missing.
    QVariant value()
    {
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == u'\'') {
            QString text;
            ++pos_;
            while (pos_ < s_.size()) {
                if (s_[pos_] == u'\'') {
                    // A doubled quote stands for one quote inside the text: 'O''Neil' is read as
                    // O'Neil.
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\'') {
                        text += u'\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    return text;
                }
                text += s_[pos_++];
            }
            return {};
        }
        const qsizetype start = pos_;
        if (pos_ < s_.size() && (s_[pos_] == u'-' || s_[pos_] == u'+'))
            ++pos_;
        while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.'))
            ++pos_;
        bool ok = false;
        const double number = s_.mid(start, pos_ - start).toDouble(&ok);
        return ok ? QVariant(number) : QVariant();
    }

private:
    // Only a reference, so the text must outlive the reader.
    const QString& s_;
    qsizetype pos_ = 0;
};

bool sameValue(const QVariant& stored, const QVariant& wanted)
{
    // Null equals nothing, so "a = 1" drops a row where a is null, while "a <> 1" keeps it, unlike
    // in SQL.
    if (stored.isNull())
        return false;
    if (wanted.typeId() == QMetaType::Double) {
        bool ok = false;
        const double v = stored.toDouble(&ok);
        return ok && v == wanted.toDouble();
    }
    return stored.toString() == wanted.toString();
}

} // namespace

DatasetFilter DatasetFilter::parse(const QString& text)
{
    DatasetFilter filter;
    FilterReader reader(text);
    const auto fail = [&] { return DatasetError(QStringLiteral("Nieprawidłowy filtr: „%1”.").arg(text)); };
    while (!reader.atEnd()) {
        // From the second condition on, "and" must come first; a trailing "and" leaves the next
        // field empty and fails below.
        if (!filter.conditions_.empty() && reader.word().compare(QLatin1String("and"), Qt::CaseInsensitive) != 0)
            throw fail();
        Condition c;
        c.field = reader.word();
        const QString op = reader.op();
        c.value = reader.value();
        if (c.field.isEmpty() || op.isEmpty() || !c.value.isValid())
            throw fail();
        c.equal = op == QLatin1String("=");
        filter.conditions_.push_back(c);
    }
    return filter;
}

bool DatasetFilter::matches(const std::function<QVariant(const QString&)>& valueOf) const
{
    for (const Condition& c : conditions_) {
        if (sameValue(valueOf(c.field), c.value) != c.equal)
            return false;
    }
    return true;
}

QStringList DatasetFilter::fieldNames() const
{
    QStringList names;
    for (const Condition& c : conditions_)
        names << c.field;
    return names;
}
