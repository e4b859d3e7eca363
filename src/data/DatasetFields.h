#pragma once

#include "data/CalcRow.h"
#include "data/FieldDef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// The fields of a cached dataset: the settings its data module gives them
// (required, read-only, hidden, captions, calculated fields), laid over the
// provider's columns at every open; finding a field by name in any case; and
// bringing a value to a field's type, refusing what the field cannot hold
// with the message a user reads.
class DatasetFields {
public:
    explicit DatasetFields(const QString& datasetName) : datasetName_(datasetName) {}

    void setRequired(const QStringList& names) { requiredNames_ = names; }
    void setReadOnly(const QStringList& names) { readOnlyNames_ = names; }
    void setHidden(const QStringList& names) { hiddenNames_ = names; }
    void setEmptyTextAllowed(const QStringList& names) { emptyTextNames_ = names; }
    void setCaptions(const QHash<QString, QString>& captions);
    void addCalculated(const FieldDef& field) { calculatedDefs_ << field; }
    void setOnCalcFields(std::function<void(CalcRow&)> handler) { onCalcFields_ = std::move(handler); }

    // The provider's columns with the settings applied, then the calculated fields.
    void build(const QList<FieldDef>& columns);
    void clear();
    bool isEmpty() const { return fields_.isEmpty(); }

    const QList<FieldDef>& list() const { return fields_; }
    int size() const { return int(fields_.size()); }
    const FieldDef& at(int i) const { return fields_[i]; }
    // Throws DatasetError naming the dataset when it has no such field.
    int indexOf(const QString& name) const;
    // -1 when there is no such field.
    int find(const QString& name) const;

    // A provider's row in the fields' types, with its calculated fields.
    QVector<QVariant> readRow(QVector<QVariant> values) const;
    // Computes a row's calculated fields again (from null); no handler, no change.
    void calculate(QVector<QVariant>& values) const;

    // A value put into field `i`, in the field's type. Refused when the field
    // cannot be changed or the text is not a number of the field's kind.
    QVariant typed(int i, const QVariant& value) const;
    // Refuses a typed value the column cannot hold (too long a text, a number
    // out of the column's range) before the database would.
    void checkFits(int i, const QVariant& typed) const;
    // Refuses a row with a required field left empty: null, or a text of
    // blanks only unless the field may hold an empty text.
    void checkRequired(const QVector<QVariant>& values) const;
    // Whether two values of one row differ in a field that is not calculated.
    bool differ(const QVector<QVariant>& a, const QVector<QVariant>& b) const;

private:
    QString datasetName_;
    QStringList requiredNames_, readOnlyNames_, hiddenNames_, emptyTextNames_;
    QHash<QString, QString> captions_; // by lowered field name
    QList<FieldDef> calculatedDefs_;
    std::function<void(CalcRow&)> onCalcFields_;

    QList<FieldDef> fields_;
    QHash<QString, int> byName_; // by lowered field name
    // by each field's own name, to what byName_ gives for it: most lookups
    // spell a name as the field does and need not lower it
    QHash<QString, int> byExactName_;
};
