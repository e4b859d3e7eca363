#pragma once

#include "reports/engine/expr/Script.h"
#include "reports/engine/model/PageDesign.h"
#include "reports/engine/model/SourceLocator.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>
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
    // Where a compiled expression was written: an attribute of the element
    // whose start tag ends at tagEnd, or the script (scriptStart >= 0), its
    // nodes' offsets counting from the attribute's value or the script's start.
    struct ExpressionOrigin {
        const ExprNode* root;
        qint64 tagEnd = 0;
        QString attribute;
        qint64 scriptStart = -1;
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
    std::vector<ExpressionOrigin> expressionOrigins;
    std::shared_ptr<const SourceLocator> locator; // the file's text

    // file line and column of any node of a compiled expression, for faults
    // found while the report runs; {0, 0} when not known
    SourcePosition positionOf(const ExprNode& node) const;

    int aliasSlot(const QString& name) const
    {
        for (int i = 0; i < int(aliases.size()); ++i)
            if (aliases[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

} // namespace zep3::reports
