#pragma once

#include <QString>

#include <functional>
#include <optional>

// The SQL texts of the reports' queries, kept as the program's resources
// ":/reports/sql/<name>.sql". A line of its own
//     -- @include <Name>
// stands for the text of the resource <Name>.sql, itself expanded the same
// way, so a computation that several queries share (part B's person figures)
// is written once. Only the program's own resources are ever included; the
// expansion happens when a text is loaded, before anything is bound.
class ReportSql {
public:
    // The text of a fragment by its name, or nothing when there is none.
    using Fragments = std::function<std::optional<QString>(const QString& name)>;

    // The resource `name` with its includes expanded from the resources;
    // nothing when the resource itself does not exist.
    static std::optional<QString> load(const QString& name);

    // `text`, the text of `name`, with its includes expanded from
    // `fragments`. A fragment not found, a name that is not a plain
    // identifier and a fragment that includes itself, directly or through
    // others, are ReportDefinitionErrors naming the fragment.
    static QString expand(const QString& name, const QString& text, const Fragments& fragments);
};
