#pragma once

#include "reports/engine/data/ReportDataSource.h"
#include "reports/engine/expr/Value.h"
#include "reports/engine/layout/Page.h"
#include "reports/engine/model/ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <functional>
#include <vector>

namespace zep3::reports {

// Lays a compiled template out over its datasets into prepared pages: bands
// placed top to bottom, page breaks, repeated headers, groups with their
// footers, stretching rows, aggregates. Runs twice when the template prints
// the total page count, the first pass only counting pages (once unless the
// count is already known).
class ReportLayout {
public:
    // A run lays out at most this many pages (memory grows with them); more
    // is a template error.
    static constexpr int maxPages = 20000;

    struct Input {
        const ReportTemplate* report = nullptr;
        std::vector<const ReportDataSource*> sources; // by alias slot
        QHash<QString, Value> variables;              // keys in lower case
        QLocale locale{QLocale::Polish, QLocale::Poland};
        QDateTime now;
        // Called after each page is laid out with its number in the pass and
        // the page count (0 in the counting pass). It may throw to abandon
        // the layout; it never changes the pages.
        std::function<void(int page, int totalPages)> onPage;
        // The page count of an earlier layout of the same template over the
        // same data and variables (-1: not known), for laying pages out
        // again: a template printing the count then skips its counting pass,
        // unless an aggregate reads what that pass could make it differ by
        // (page and line numbers, the printed object, the script).
        int knownTotalPages = -1;
    };

    // throws ReportError for a field or alias the data do not have
    static Pages run(const Input& input);

    // The same layout, each page handed to `sink` as soon as it is finished
    // and then forgotten, so that memory does not grow with the page count
    // (the counting pass keeps none either); returns the page count. A throw
    // from the sink abandons the layout.
    using PageSink = std::function<void(Page&& page)>;
    static int run(const Input& input, const PageSink& sink);
};

} // namespace zep3::reports
