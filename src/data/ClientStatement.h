#pragma once

#include "data/QueryRows.h"

#include <QByteArray>
#include <QVariantList>

#include <optional>
#include <vector>

class QSqlDatabase;
class QSqlQuery;
struct st_mysql;

// Statements run through the MariaDB client library itself, beside Qt's
// driver on the same link, where the driver's way costs a round trip or a
// text conversion per value. Each gives exactly what the driver would: the
// same values bound, the same values read. Nothing (std::nullopt) when the
// link or a value is one only the driver handles; the caller then goes the
// driver's way. A failure throws DatabaseError with the server's text.
namespace ClientStatement {

// The client library's handle of an open link made by Qt's driver.
st_mysql* handleOf(const QSqlDatabase& db);

// Executes a write the driver prepared and ran once more, without the
// reset the driver sends before every execute; the rows it changed.
std::optional<int> executeAgain(QSqlQuery& prepared, const QVariantList& values, qulonglong* insertId);

// Executes a write the driver prepared and ran once more for many rows of
// values in one round trip (the server's array binding); the rows all of
// them changed. Nothing when a column's values are not all of one kind the
// driver binds alike (numbers and texts mixed, dates).
std::optional<long long> executeArray(QSqlQuery& prepared, const std::vector<QVariantList>& rows);

// Prepares, executes and reads a query in the binary protocol: integers,
// dates and FLOATs straight from the client's typed buffers (a FLOAT with
// the six digits the driver reads), other numbers as the driver reads them
// from the client's text, texts as UTF-8.
std::optional<QueryRows> readAll(st_mysql* mysql, const QString& statement, const QVariantList& values);

} // namespace ClientStatement
