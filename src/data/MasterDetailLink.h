#pragma once

#include "data/FieldDef.h"

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

// The one place that decides a detail dataset's rows: those whose detail
// field equals the master's current value of the master field, none while
// the master has no current row. It also remembers the master values whose
// rows were already read, so that each is read once until the next full read.
class MasterDetailLink {
public:
    // The master's current value of the master field; null without a current row.
    using MasterValue = std::function<QVariant()>;

    // Which rows a detail shows for one master value, worked out once for a
    // pass over every row (a detail keeps the rows of every master row it has seen).
    class Range {
    public:
        bool contains(const QVector<QVariant>& values) const;

    private:
        friend class MasterDetailLink;
        bool linked_ = false;
        bool none_ = false;
        int field_ = -1;
        QVariant key_;
    };

    void link(const QString& masterField, const QString& detailField, MasterValue masterValue);
    // The master values already read are kept: a new link reads only what it lacks.
    void unlink();
    bool isLinked() const { return bool(masterValue_); }
    QString masterField() const { return masterField_; }
    QString detailField() const { return detailField_; }

    QVariant masterValue() const;
    // The rows shown now; `field` is the detail field's column and definition.
    Range range(int column, const FieldDef& field) const;

    // The master value whose rows must be read before they can be shown;
    // null when they are in memory already or there is no master row.
    QVariant valueToRead() const;
    void markRead(const QVariant& value);
    void forgetReads();

private:
    static QString readKey(const QVariant& value);

    QString masterField_, detailField_;
    MasterValue masterValue_;
    QSet<QString> read_;
};
