#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One query of a report: its component name, the alias its template reads
// it by, the resource holding its SQL, and the parameters it binds. Queries
// that differ only in constants share one SQL text (sqlName) and carry the
// constants as fixed parameters of their own.
struct ReportQuery {
    ReportQuery() = default;
    ReportQuery(QString component, QString aliasName, QStringList runParameters = {}, QString sharedSql = {},
                QVariantMap fixed = {}, QStringList optional = {})
        : componentName(std::move(component)), alias(std::move(aliasName)), parameters(std::move(runParameters)),
          sqlName(std::move(sharedSql)), fixedParameters(std::move(fixed)), optionalParameters(std::move(optional))
    {
    }

    QString componentName;
    QString alias;
    QStringList parameters;         // run parameters, each of which the run must supply
    QString sqlName;                // the shared SQL resource; empty: componentName
    QVariantMap fixedParameters;    // constants of this query (a null QVariant binds NULL)
    QStringList optionalParameters; // run parameters bound as NULL when the run leaves them open

    // the base name of its SQL resource: sqlName or componentName
    QString sqlTextName() const { return sqlName.isEmpty() ? componentName : sqlName; }

    // ":/reports/sql/<sqlName or componentName>.sql"
    QString sqlResource() const { return QStringLiteral(":/reports/sql/") + sqlTextName() + QStringLiteral(".sql"); }
};

// What a report needs chosen before it runs.
enum class ReportChoice { None, Person, Faculty };

// A report: its queries in run order, its template, the variables it sets.
struct ReportDefinition {
    QString key;          // the batch tool's name of the report
    QString caption;      // the button's caption
    QString title;        // the report's own name: its preview's title and its files' names
    QString reportObject; // the report object the template is loaded into
    QString templateName; // base name of the file under reports/
    QList<ReportQuery> queries;
    QStringList variables;
    ReportChoice choice = ReportChoice::None;
    // Department users see no reports page; this one runs from the courses page.
    bool forDepartmentUsers = false;
    // Runs its queries on a connection of its own, opened by the run's first
    // query and closed when the run ends (its preview closes) or the next one
    // starts; same settings and session set-up as the program's connection.
    bool ownConnection = false;
};
