#pragma once

#include "data/ChangeKind.h"
#include "data/FieldDef.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <vector>

// Reads rows for a cached dataset and writes its change log back.
class DatasetProvider {
public:
    struct Rows {
        QList<FieldDef> fields;
        std::vector<QVector<QVariant>> values;
    };

    // The first change the database refused; everything was rolled back.
    struct Refusal {
        int changeIndex;
        QString message;
        int nativeCode;
        // The row to update or delete was not found as it was read: someone
        // else deleted or changed it meanwhile.
        bool rowNotFound = false;
        // The link was lost while the transaction was being committed: the
        // changes may or may not be stored.
        bool outcomeUnknown = false;
    };

    virtual ~DatasetProvider() = default;
    virtual Rows read(const QVariantMap& params) = 0;
    // Writes every change in one transaction, all or nothing; throws Refusal.
    // The keys the database generates for inserted rows are written into
    // those changes' values before the transaction is committed.
    virtual void apply(const QList<FieldDef>& fields, std::vector<Change>& changes) = 0;
};
