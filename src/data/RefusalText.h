#pragma once

#include "data/FieldDef.h"

#include <QList>
#include <QString>

class DatabaseError;

// A change the database refused, told in Polish: what is wrong with which
// field (by its caption) and what to do, then the server's own text on a
// second line for whoever needs the detail.
QString refusalText(const DatabaseError& error, const QList<FieldDef>& fields);
