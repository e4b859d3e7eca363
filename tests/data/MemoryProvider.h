#pragma once

#include "data/DatasetProvider.h"

// Rows held in memory, for tests of the dataset's own logic: read returns
// the rows whose `rangeField` equals the parameter of the same name when
// one is given; apply records the changes or refuses the one at `refuseAt`.
class MemoryProvider : public DatasetProvider {
public:
    QList<FieldDef> fields;
    std::vector<QVector<QVariant>> rows;
    QString rangeField;
    int reads = 0;
    int refuseAt = -1;
    std::vector<std::vector<Change>> applied;

    Rows read(const QVariantMap& params) override
    {
        ++reads;
        Rows out{fields, {}};
        int range = -1;
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].name == rangeField)
                range = i;
        }
        for (const auto& r : rows) {
            if (range < 0 || !params.contains(rangeField) || r[range] == params.value(rangeField))
                out.values.push_back(r);
        }
        return out;
    }

    void apply(const QList<FieldDef>&, std::vector<Change>& changes) override
    {
        if (refuseAt >= 0 && refuseAt < int(changes.size()))
            throw Refusal{refuseAt, QStringLiteral("refused"), 1062};
        applied.push_back(changes);
    }
};
