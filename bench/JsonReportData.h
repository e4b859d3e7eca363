#pragma once

#include <QJsonObject>

namespace zep3::reports {
class ReportEngine;

// Gives an engine the datasets and variables that zep3-report writes with
// --data-json, the largest dataset's rows repeated up to `rows` (appended
// row by row, as the report runner stores a query's rows).
void loadReportJson(ReportEngine& engine, const QJsonObject& all, int rows);

} // namespace zep3::reports
