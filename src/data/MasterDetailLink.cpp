/*
 * Works out which detail rows belong to the master's current row and which master values still
 * have to be read. range() asks the stored callback once and keeps the answer in a Range, which
 * then tests row after row. valueToRead() and markRead() share a set of text keys, which
 * forgetReads() empties.
 */
#include "data/MasterDetailLink.h"

#include "data/FieldValue.h"

bool MasterDetailLink::Range::contains(const QVector<QVariant>& values) const
{
    if (!linked_)
        return true;
    // With a null master value no row passes, not even one whose detail field is null.
    return !none_ && sameFieldValue(values[field_], key_);
}

void MasterDetailLink::link(const QString& masterField, const QString& detailField, MasterValue masterValue)
{
    masterField_ = masterField;
    detailField_ = detailField;
    masterValue_ = std::move(masterValue);
}

void MasterDetailLink::unlink()
{
    masterField_.clear();
    detailField_.clear();
    masterValue_ = nullptr;
}

QVariant MasterDetailLink::masterValue() const { return masterValue_ ? masterValue_() : QVariant(); }

MasterDetailLink::Range MasterDetailLink::range(int column, const FieldDef& field) const
{
    Range r;
    if (!isLinked())
        return r;
    r.linked_ = true;
    r.field_ = column;
    const QVariant key = masterValue();
    r.none_ = isNullValue(key);
    if (!r.none_)
        r.key_ = toFieldValue(field, key);
    return r;
}

QString MasterDetailLink::readKey(const QVariant& value) { return isNullValue(value) ? QString() : value.toString(); }

QVariant MasterDetailLink::valueToRead() const
{
    const QVariant key = masterValue();
    if (isNullValue(key) || read_.contains(readKey(key)))
        return {};
    return key;
}

void MasterDetailLink::markRead(const QVariant& value) { read_.insert(readKey(value)); }
void MasterDetailLink::forgetReads() { read_.clear(); }
