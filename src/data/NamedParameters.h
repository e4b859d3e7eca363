#pragma once

#include <QString>
#include <QStringList>

// A statement whose ":name" placeholders were turned into positional "?"
// ones. Every occurrence becomes its own "?", so a name used several times
// in one statement is bound at each place, whatever the driver would do.
struct PositionalStatement {
    QString text;
    QStringList parameterOrder; // one name per "?", in order
};

// Placeholders inside quoted strings, quoted identifiers and comments are
// left alone, as are "::" and ":=".
PositionalStatement toPositional(const QString& statement);
