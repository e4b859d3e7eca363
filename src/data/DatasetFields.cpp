/*
 * Lays a dataset's own settings over the provider's columns, finds fields by name and guards the
 * values put into them. The setters only store; build() copies what they stored into the field
 * list and fills the two name tables that find() and indexOf() read, so a setting takes effect at
 * the next build(). A row is a list of values in the order of that field list, so one index serves
 * readRow(), calculate() and the checks alike. checkFits() expects a value already converted, as
 * typed() returns it.
 */
#include "data/DatasetFields.h"

#include "data/DatasetError.h"
#include "data/FieldValue.h"

#include <QLocale>

namespace {

QString lowered(const QString& s) { return s.toLower(); }

// A limit of a number field as the user writes numbers (Polish format).
QString numberText(const FieldDef& f, double value)
{
    // Whole-number limits are written without decimals and others with two: 255 gives "255" in an
    // Integer field, and 99.5 gives "99,50" in a Double field.
    const bool whole = f.type == FieldType::Integer || f.type == FieldType::LargeInt;
    QLocale polish(QLocale::Polish, QLocale::Poland);
    polish.setNumberOptions(QLocale::OmitGroupSeparator);
    return polish.toString(value, 'f', whole ? 0 : 2);
}

// The row a calculated-fields handler fills: it may write only calculated fields.
class RowCalc : public CalcRow {
public:
    // Holds references to the fields and the row being filled, so it must not outlive the handler
    // call made in calculate().
    RowCalc(const DatasetFields& fields, QVector<QVariant>& values) : fields_(fields), values_(values) {}
    QVariant value(const QString& field) const override { return values_[fields_.indexOf(field)]; }
    void setValue(const QString& field, const QVariant& value) override
    {
        const int i = fields_.indexOf(field);
        if (!fields_.at(i).calculated)
            throw DatasetError(QStringLiteral("Pole „%1” nie jest polem wyliczanym.").arg(field));
        // The value is converted like one read from the provider: the text "12" set in an Integer
        // field is stored as the number 12.
        values_[i] = toFieldValue(fields_.at(i), value);
    }

private:
    const DatasetFields& fields_;
    QVector<QVariant>& values_;
};

} // namespace

void DatasetFields::setCaptions(const QHash<QString, QString>& captions)
{
    captions_.clear();
    for (auto it = captions.begin(); it != captions.end(); ++it)
        captions_.insert(lowered(it.key()), it.value());
}

void DatasetFields::build(const QList<FieldDef>& columns)
{
    fields_ = columns;
    // Turns a flag on in the fields matching a name in any case, and never off, so a flag the
    // provider set stays. A name that matches no column is passed over without an error.
    const auto flag = [this](const QStringList& names, bool FieldDef::*member) {
        for (const QString& n : names) {
            for (FieldDef& f : fields_) {
                if (f.name.compare(n, Qt::CaseInsensitive) == 0)
                    f.*member = true;
            }
        }
    };
    flag(requiredNames_, &FieldDef::required);
    flag(readOnlyNames_, &FieldDef::readOnly);
    flag(hiddenNames_, &FieldDef::hidden);
    flag(emptyTextNames_, &FieldDef::allowsEmptyText);
    for (FieldDef& f : fields_)
        f.caption = captions_.value(lowered(f.name));
    // Calculated fields go last so that the provider's values keep their indexes: after 5 columns
    // the first calculated field is number 5. Being added after the flags and captions were laid
    // on, they keep the ones in their own definition.
    for (FieldDef calc : calculatedDefs_) {
        calc.calculated = true;
        fields_ << calc;
    }
    byName_.clear();
    // When two names differ only in case, the later field replaces the earlier one here.
    for (int i = 0; i < fields_.size(); ++i)
        byName_.insert(lowered(fields_[i].name), i);
    byExactName_.clear();
    // The index is taken from byName_ and not from the position, so that both tables agree: with
    // "Id" at 0 and "ID" at 3, either spelling leads to 3.
    for (const FieldDef& f : fields_)
        byExactName_.insert(f.name, byName_.value(lowered(f.name)));
}

void DatasetFields::clear()
{
    fields_.clear();
    byName_.clear();
    byExactName_.clear();
}

int DatasetFields::indexOf(const QString& name) const
{
    const int i = find(name);
    if (i < 0)
        throw DatasetError(QStringLiteral("Zbiór %1 nie ma pola „%2”.").arg(datasetName_, name));
    return i;
}

int DatasetFields::find(const QString& name) const
{
    const auto exact = byExactName_.constFind(name);
    if (exact != byExactName_.constEnd())
        return *exact;
    return byName_.value(lowered(name), -1);
}

QVector<QVariant> DatasetFields::readRow(QVector<QVariant> values) const
{
    // The provider's row has values for its own columns only; this adds invalid QVariants at the
    // end for the calculated fields.
    values.resize(fields_.size());
    for (int i = 0; i < fields_.size(); ++i) {
        if (!fields_[i].calculated)
            values[i] = toFieldValue(fields_[i], values[i]);
    }
    calculate(values);
    return values;
}

void DatasetFields::calculate(QVector<QVariant>& values) const
{
    if (!onCalcFields_)
        return;
    // Cleared first, so that a field the handler leaves unset does not keep the result of an
    // earlier computation.
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].calculated)
            values[i] = QVariant();
    }
    RowCalc calc(*this, values);
    onCalcFields_(calc);
}

QVariant DatasetFields::typed(int i, const QVariant& value) const
{
    const FieldDef& f = fields_[i];
    if (f.readOnly || f.calculated)
        throw DatasetError(QStringLiteral("Pola „%1” nie można zmieniać.").arg(f.name));
    return toFieldValue(f, value);
}

void DatasetFields::checkFits(int i, const QVariant& typed) const
{
    if (isNullValue(typed))
        return;
    const FieldDef& f = fields_[i];
    // Length is counted in code points, not UTF-16 units: an emoji that takes two QChars counts as
    // one character. A size of 0 means no limit.
    if (f.type == FieldType::String && f.size > 0 && typed.toString().toUcs4().size() > f.size)
        throw DatasetError(QStringLiteral("Tekst w polu „%1” może mieć najwyżej %2 znaków.")
                               .arg(f.displayName())
                               .arg(f.size));
    // The limits themselves are allowed: with a maximum of 255, 255 passes and 256 is refused.
    if (f.isNumeric()
        && ((f.minimum && typed.toDouble() < *f.minimum) || (f.maximum && typed.toDouble() > *f.maximum)))
        throw DatasetError(QStringLiteral("Liczba w polu „%1” musi być od %2 do %3.")
                               .arg(f.displayName(), numberText(f, f.minimum.value_or(0)),
                                    numberText(f, f.maximum.value_or(0))));
}

void DatasetFields::checkRequired(const QVector<QVariant>& values) const
{
    for (int i = 0; i < fields_.size(); ++i) {
        const FieldDef& f = fields_[i];
        if (!f.required || f.calculated)
            continue;
        // A text of blanks only is as empty as none.
        const bool blank =
            f.type == FieldType::String && !f.allowsEmptyText && values[i].toString().trimmed().isEmpty();
        if (isNullValue(values[i]) || blank)
            throw DatasetError(QStringLiteral("Pole „%1” musi mieć wartość.").arg(f.displayName()));
    }
}

bool DatasetFields::differ(const QVector<QVariant>& a, const QVector<QVariant>& b) const
{
    // Both rows must have a value for each field. Two nulls count as the same, while null and an
    // empty text differ.
    for (int i = 0; i < fields_.size(); ++i) {
        if (!fields_[i].calculated && !sameFieldValue(a[i], b[i]))
            return true;
    }
    return false;
}
