#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One query of a report: its component name, the alias its template reads
// it by, the resource holding its SQL, and the run parameters it binds.
struct ReportQuery {
    QString componentName;
    QString alias;
    QStringList parameters;

    // ":/reports/sql/<componentName>.sql"
    QString sqlResource() const { return QStringLiteral(":/reports/sql/") + componentName + QStringLiteral(".sql"); }
};

// What a report needs chosen before it runs.
enum class ReportChoice { None, Person, Faculty };

// A report: its queries in run order, its template, the variables it sets.
struct ReportDefinition {
    QString key;          // the batch tool's name of the report
    QString caption;      // the button's caption
    QString reportObject; // the report object the template is loaded into
    QString templateName; // base name of the file under reports/
    QList<ReportQuery> queries;
    QStringList variables;
    ReportChoice choice = ReportChoice::None;
    // Department users see no reports page; this one runs from the courses page.
    bool forDepartmentUsers = false;
    // False until its queries and template are part of the program.
    bool available = false;
};
