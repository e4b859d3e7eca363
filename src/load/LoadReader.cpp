/*
 * Builds the list from two sources: the installed YearHours supplies the figures by idOsoba, the
 * database the names and departments. The query decides who is listed; figures without a matching
 * person are dropped.
 */
#include "load/LoadReader.h"

#include "common/Sesja.h"
#include "common/YearHours.h"
#include "data/DatabaseConnection.h"

#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

QList<LoadPerson> LoadReader::read(DatabaseConnection& connection, const Sesja& sesja)
{
    // Checked before any reading, so a program without year hours fails at once.
    YearHours* source = YearHours::current();
    if (!source)
        throw std::runtime_error("Godziny osób w roku nie są dostępne w tym programie.");
    const User& user = sesja.user();
    const QHash<qlonglong, YearHours::Person> hours = source->read(connection, user.idWydzial(), sesja.rok());

    // Names and departments only: the figures come from the year hours above.
    QString statement = QStringLiteral(
        "SELECT o.idOsoba, o.imie, o.nazwisko, o.idZaklad, z.opis "
        "FROM osoba o LEFT OUTER JOIN zaklad z ON z.idZaklad = o.idZaklad "
        "WHERE o.rok = :rok AND o.idWydzial = :idWydzial");
    QVariantMap params{{QStringLiteral("rok"), QString::number(sesja.rok())},
                       {QStringLiteral("idWydzial"), user.idWydzial()}};
    // Condition and parameter are added together, so the bound names match the statement's
    // placeholders.
    if (user.isDepartmentUser()) {
        statement += QStringLiteral(" AND o.idZaklad = :idZaklad");
        params.insert(QStringLiteral("idZaklad"), user.idZaklad());
    }
    QSqlQuery query = connection.select(statement, params);
    QList<LoadPerson> persons;
    while (query.next()) {
        LoadPerson person;
        person.idOsoba = query.value(0).toLongLong();
        person.imie = query.value(1).toString();
        person.nazwisko = query.value(2).toString();
        person.idZaklad = query.value(3).toInt();
        // A null name becomes a caption of its own, under which the layout groups these persons.
        person.zaklad = query.value(4).isNull() ? QStringLiteral("(bez zakładu)") : query.value(4).toString();
        const auto figures = hours.constFind(person.idOsoba);
        // A person without figures stays on the list with 0 hours and 0 duty.
        if (figures != hours.cend()) {
            person.hours = figures->hours;
            person.pensum = figures->pensum;
        }
        persons.append(person);
    }
    return persons;
}
