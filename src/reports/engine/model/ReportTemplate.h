#pragma once

#include "reports/engine/expr/Script.h"
#include "reports/engine/model/PageDesign.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <vector>

namespace zep3::reports {

// A template read from its file and compiled: pages, script, the dataset
// aliases it declares and its variables with their stored values.
struct ReportTemplate {
    struct Alias {
        QString name;
        SourcePosition position;
    };
    struct FieldReference {
        const ExprNode* node;
        SourcePosition position;
    };

    QString fileName;
    std::vector<PageDesign> pages;
    Script script;
    std::vector<Alias> aliases;
    QMap<QString, QVariant> variables;   // name -> stored value
    std::vector<const Band*> dataBands;  // by Band::id
    std::vector<FieldReference> fieldReferences;
    int aggregateCount = 0;
    bool usesTotalPages = false;

    int aliasSlot(const QString& name) const
    {
        for (int i = 0; i < int(aliases.size()); ++i)
            if (aliases[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

} // namespace zep3::reports
