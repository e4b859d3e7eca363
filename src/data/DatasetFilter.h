#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// A filter text of conditions joined by "and": field = value, field <> value,
// where a value is a number or a quoted text ('...'). Parsing checks the
// text; matching asks for field values by name.
class DatasetFilter {
public:
    DatasetFilter() = default;
    // Throws DatasetError on a text it cannot read.
    static DatasetFilter parse(const QString& text);

    bool isEmpty() const { return conditions_.empty(); }
    bool matches(const std::function<QVariant(const QString&)>& valueOf) const;
    QStringList fieldNames() const;

private:
    struct Condition {
        QString field;
        bool equal;
        QVariant value;
    };
    std::vector<Condition> conditions_;
};
