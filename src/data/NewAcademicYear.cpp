/*
 * Carries one faculty's persons, courses and assignments over into a later year. prepare() reads
 * both years, matches records by a text key and collects in a Work what is to be created; plan()
 * returns just the lists and counts from it. create() runs prepare() again inside its transaction,
 * inserts the persons and courses, adds their new keys to the maps in the Work, and only then
 * writes the assignments, whose keys are translated through those maps.
 */
#include "data/NewAcademicYear.h"

#include "data/ChangeHistoryWriter.h"
#include "data/DatabaseConnection.h"
#include "data/DatasetError.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <map>

namespace {

// The course columns a new year takes over as they stand: every planned
// value, multiplier and coefficient. The key, `rok`, `idUser` and
// `timestamp` are the new row's own.
const char* const copiedCourseColumns[] = {
    "kod", "rodzaj", "nazwa", "idWydzial", "semestr", "liczbaStudentow", "wydzial_dla", "kierunek", "stopien",
    "przelicznik_liczbaStudentow", "idZaklad", "letnizimowy", "wsp_kosztochlonnosc", "c_s", "l_s", "p_s", "lk_s",
    "w_liczbaGodzin", "w_grupy", "w_g", "wsp_w", "w_sobota", "w_niedziela", "w_dojazd", "w_po21", "w_ang1", "w_ang2",
    "c_liczbaGodzin", "c_grupy", "c_g", "wsp_c", "c_sobota", "c_niedziela", "c_dojazd", "c_po21", "c_ang1", "c_ang2",
    "l_liczbaGodzin", "l_grupy", "l_g", "wsp_l", "l_sobota", "l_niedziela", "l_dojazd", "l_po21", "l_ang1", "l_ang2",
    "p_liczbaGodzin", "p_grupy", "p_g", "wsp_p", "p_sobota", "p_niedziela", "p_dojazd", "p_po21", "p_ang1", "p_ang2",
    "lk_liczbaGodzin", "lk_grupy", "lk_g", "wsp_lk", "lk_sobota", "lk_niedziela", "lk_dojazd", "lk_po21", "lk_ang1",
    "lk_ang2", "instytut_dla", "zaklad_dla", "zespol_dla", "idPrzelicznik"};

// Builds an INSERT ... SELECT, so the values are copied within the database and never pass through
// the program. Both %1 marks are replaced by the same list, which keeps target and selected
// columns in step; rok and idUser follow at the end in both.
QString courseInsertSql()
{
    QStringList columns;
    for (const char* c : copiedCourseColumns)
        columns << QLatin1String(c);
    const QString list = columns.join(QStringLiteral(", "));
    return QStringLiteral("INSERT INTO przedmiot (%1, rok, idUser) SELECT %1, :rok, :idUser FROM przedmiot "
                          "WHERE idPrzedmiot = :zrodlo")
        .arg(list);
}

// Names compare as the database's Polish collation does: without regard to
// case, blanks around them ignored.
QString folded(const QVariant& v) { return v.toString().trimmed().toCaseFolded(); }

// A row of either year reduced to what matching needs; two records are the same when their `key`
// texts are equal.
struct Record {
    qlonglong id = 0;
    QString key;
    QString text;
    bool create = false; // of the ticked kind, to be copied when it has no match
};

QString semesterText(int letnizimowy) { return letnizimowy == 1 ? QStringLiteral("letni") : QStringLiteral("zimowy"); }

} // namespace

// What prepare() hands to create(). Before create() inserts anything, a source key is in its map
// (matched), in its new list (to be copied) or in neither (ambiguous, or unmatched and not
// ticked).
struct NewAcademicYear::Work {
    NewYearPlan plan;
    // source key → the target key it is remapped onto (existing rows only
    // until create() inserts the new ones)
    QHash<qlonglong, qlonglong> persons, courses;
    QList<qlonglong> newPersons, newCourses;
    struct Assignment {
        qlonglong course, person;
        QVariant w, c, p, l, lk;
    };
    QList<Assignment> assignments; // to create, by source keys
};

NewAcademicYear::NewAcademicYear(DatabaseConnection& connection, NewYearOptions options, ChangeHistoryWriter* history)
    : connection_(connection), options_(options), history_(history)
{
}

NewYearPlan NewAcademicYear::plan() const { return prepare().plan; }

NewAcademicYear::Work NewAcademicYear::prepare() const
{
    // A year is given by its first half: 2024 stands for 2024/2025. An equal year is refused too,
    // as it would match the records with themselves.
    if (options_.toYear <= options_.fromYear)
        throw DatasetError(QStringLiteral("Nowy rok akademicki musi być późniejszy niż %1/%2.")
                               .arg(options_.fromYear)
                               .arg(options_.fromYear + 1));
    Work work;
    const QVariantMap from{{QStringLiteral("w"), options_.idWydzial}, {QStringLiteral("rok"), options_.fromYear}};
    const QVariantMap to{{QStringLiteral("w"), options_.idWydzial}, {QStringLiteral("rok"), options_.toYear}};
    // osoba takes the year as text and przedmiot as a number; create() keeps to the same split
    // when it writes.
    const QVariantMap fromText{{QStringLiteral("w"), options_.idWydzial},
                               {QStringLiteral("rok"), QString::number(options_.fromYear)}};
    const QVariantMap toText{{QStringLiteral("w"), options_.idWydzial},
                             {QStringLiteral("rok"), QString::number(options_.toYear)}};

    // Matches one kind of record: fills the plan's lists and the map of
    // source keys onto single target matches.
    const auto match = [](const QList<Record>& source, const QList<Record>& target, QList<NewYearItem>& toCreate,
                          QList<NewYearItem>& existing, QList<NewYearItem>& ambiguous, QHash<qlonglong, qlonglong>& map,
                          QList<qlonglong>& created) {
        // Keeps a list of ids for each key, so that a second target row with the same key shows up
        // as a further match instead of replacing the first.
        QHash<QString, QList<qlonglong>> targets;
        for (const Record& t : target)
            targets[t.key] << t.id;
        QHash<QString, int> sourceCount;
        for (const Record& s : source)
            ++sourceCount[s.key];
        for (const Record& s : source) {
            const QList<qlonglong> found = targets.value(s.key);
            // Doubles on either side count. Two source persons with one key and a single target
            // match are both ambiguous, since both would be mapped onto the same row.
            const bool isAmbiguous = found.size() > 1 || sourceCount.value(s.key) > 1;
            if (isAmbiguous) {
                // When the kind is not ticked, doubles within the source year alone are not
                // listed, but several target matches still are. In both cases the record gets no
                // map entry, so its assignments end up as without match.
                if (s.create || found.size() > 1)
                    ambiguous << NewYearItem{s.id, s.text};
            } else if (found.size() == 1) {
                // Mapped even when the kind is not ticked: assignments can still be given to
                // persons already in the target year.
                map.insert(s.id, found.first());
                if (s.create)
                    existing << NewYearItem{s.id, s.text};
            } else if (s.create) {
                toCreate << NewYearItem{s.id, s.text};
                created << s.id;
            }
        }
    };

    const auto persons = [this](const QVariantMap& params, bool ofSource) {
        QList<Record> list;
        QSqlQuery q = connection_.select(
            QStringLiteral("SELECT idOsoba, imie, nazwisko, idZaklad FROM osoba WHERE idWydzial = :w AND rok = :rok "
                           "ORDER BY nazwisko, imie, idOsoba"),
            params);
        while (q.next()) {
            // The U+001F between the parts keeps them apart: without it "ab" and "c" would give
            // the same key as "a" and "bc". The department is part of the key, so a person who has
            // changed department since counts as new. Source persons are read even with staff
            // unticked, because the assignments need their matches.
            list << Record{q.value(0).toLongLong(),
                           folded(q.value(1)) + u'\x1f' + folded(q.value(2)) + u'\x1f' + q.value(3).toString(),
                           q.value(2).toString() + u' ' + q.value(1).toString(), ofSource && options_.staff};
        }
        return list;
    };
    match(persons(fromText, true), persons(toText, false), work.plan.personsToCreate, work.plan.personsExisting,
          work.plan.personsAmbiguous, work.persons, work.newPersons);

    // Every value other than 1 counts as winter, as in semesterText().
    const auto ticked = [this](int letnizimowy) {
        return letnizimowy == 1 ? options_.summerCourses : options_.winterCourses;
    };
    const auto courses = [&](const QVariantMap& params, bool ofSource) {
        QList<Record> list;
        QSqlQuery q = connection_.select(
            QStringLiteral("SELECT idPrzedmiot, letnizimowy, kod, semestr, nazwa FROM przedmiot "
                           "WHERE idWydzial = :w AND rok = :rok ORDER BY letnizimowy, nazwa, kod, idPrzedmiot"),
            params);
        while (q.next()) {
            const int sem = q.value(1).toInt();
            // Unlike persons, unticked source courses are dropped altogether, so they are not
            // mapped and cannot make another course ambiguous. The target year is read for both
            // semesters; the semester opens the key, so the extra rows match nothing.
            if (ofSource && !ticked(sem))
                continue;
            list << Record{q.value(0).toLongLong(),
                           QString::number(sem) + u'\x1f' + folded(q.value(2)) + u'\x1f' + q.value(3).toString()
                               + u'\x1f' + folded(q.value(4)),
                           QStringLiteral("%1 (%2), sem. %3, %4")
                               .arg(q.value(4).toString(), q.value(2).toString(), q.value(3).toString(),
                                    semesterText(sem)),
                           ofSource};
        }
        return list;
    };
    match(courses(from, true), courses(to, false), work.plan.coursesToCreate, work.plan.coursesExisting,
          work.plan.coursesAmbiguous, work.courses, work.newCourses);

    // Assignments come last because each is judged by what became of its course and its person
    // above.
    if (!options_.assignments)
        return work;
    const QSet<qlonglong> newPersons(work.newPersons.begin(), work.newPersons.end());
    const QSet<qlonglong> newCourses(work.newCourses.begin(), work.newCourses.end());
    // Pairs of target keys, course first; a source pair has to be translated through the maps
    // before it is looked up here.
    QSet<QPair<qlonglong, qlonglong>> existing;
    {
        QSqlQuery q = connection_.select(
            QStringLiteral("SELECT op.idPrzedmiot, op.idOsoba FROM osoba_przedmiot op "
                           "INNER JOIN przedmiot p ON p.idPrzedmiot = op.idPrzedmiot "
                           "WHERE p.idWydzial = :w AND p.rok = :rok"),
            to);
        while (q.next())
            existing.insert({q.value(0).toLongLong(), q.value(1).toLongLong()});
    }
    QSqlQuery q = connection_.select(
        QStringLiteral("SELECT op.idPrzedmiot, op.idOsoba, op.w_g, op.c_g, op.p_g, op.l_g, op.l_lk, p.letnizimowy "
                       "FROM osoba_przedmiot op INNER JOIN przedmiot p ON p.idPrzedmiot = op.idPrzedmiot "
                       "WHERE p.idWydzial = :w AND p.rok = :rok ORDER BY op.idPrzedmiot, op.idOsoba"),
        from);
    while (q.next()) {
        // Left out without being counted, so an unticked semester does not raise
        // assignmentsWithoutMatch.
        if (!ticked(q.value(7).toInt()))
            continue;
        const qlonglong course = q.value(0).toLongLong(), person = q.value(1).toLongLong();
        // An end is known when it is matched already or is about to be created. Only a pair with
        // both ends matched can exist in the target year, since a new row has no target key yet.
        const bool courseKnown = work.courses.contains(course) || newCourses.contains(course);
        const bool personKnown = work.persons.contains(person) || newPersons.contains(person);
        if (!courseKnown || !personKnown) {
            ++work.plan.assignmentsWithoutMatch;
        } else if (work.courses.contains(course) && work.persons.contains(person)
                   && existing.contains({work.courses.value(course), work.persons.value(person)})) {
            ++work.plan.assignmentsExisting;
        } else {
            ++work.plan.assignmentsToCreate;
            // Keeps the source keys, as the keys of new rows are known only after their insert.
            // The fields are filled by position, so columns 2 to 6 of the query must stay in the
            // order w, c, p, l, lk.
            work.assignments << Work::Assignment{course, person, q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)};
        }
    }
    return work;
}

NewYearResult NewAcademicYear::create()
{
    Transaction transaction(connection_);
    // Planned again inside the transaction, so that what is written is what
    // the database holds now.
    Work work = prepare();
    NewYearResult result;
    const QVariant user = options_.idUser;
    // Persons and courses go before the assignments, which need the keys that these inserts
    // return.
    for (const qlonglong source : std::as_const(work.newPersons)) {
        // Columns and selected expressions pair up by position, so a column added to one list
        // needs its partner at the same place in the other. The four NULLs clear the absences and
        // irregular duties.
        const QVariant key = connection_.insert(
            QStringLiteral("INSERT INTO osoba (imie, nazwisko, pensum, uwagi, idZaklad, idWydzial, stanowisko, tytul, "
                           "idUser, rok, nieobecnosci_zima, nieobecnosci_lato, nieregularne_zima, nieregularne_lato) "
                           "SELECT imie, nazwisko, pensum, uwagi, idZaklad, idWydzial, stanowisko, tytul, :idUser, "
                           ":rok, NULL, NULL, NULL, NULL FROM osoba WHERE idOsoba = :zrodlo"),
            {{QStringLiteral("idUser"), user},
             {QStringLiteral("rok"), QString::number(options_.toYear)},
             {QStringLiteral("zrodlo"), source}});
        // From here on the source key resolves just as a matched one does: if person 17 is
        // inserted as 905, each assignment of 17 is written for 905.
        work.persons.insert(source, key.toLongLong());
        if (history_)
            history_->recordYearCopy(QStringLiteral("osoba"), key.toString(), options_.fromYear, options_.toYear);
        ++result.personsCreated;
    }
    const QString courseSql = courseInsertSql();
    for (const qlonglong source : std::as_const(work.newCourses)) {
        const QVariant key = connection_.insert(courseSql, {{QStringLiteral("idUser"), user},
                                                            {QStringLiteral("rok"), options_.toYear},
                                                            {QStringLiteral("zrodlo"), source}});
        work.courses.insert(source, key.toLongLong());
        if (history_)
            history_->recordYearCopy(QStringLiteral("przedmiot"), key.toString(), options_.fromYear, options_.toYear);
        ++result.coursesCreated;
    }
    // value() would give 0 for a key that is not in the map, but prepare() let through only
    // assignments whose ends were matched or listed as new, and the loops above have added the new
    // ones.
    for (const Work::Assignment& a : std::as_const(work.assignments)) {
        connection_.execute(
            QStringLiteral("INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, c_g, p_g, l_g, l_lk, wydzial) "
                           "VALUES (:p, :o, :w, :c, :pr, :l, :lk, :wydzial)"),
            {{QStringLiteral("p"), work.courses.value(a.course)},
             {QStringLiteral("o"), work.persons.value(a.person)},
             {QStringLiteral("w"), a.w},
             {QStringLiteral("c"), a.c},
             {QStringLiteral("pr"), a.p},
             {QStringLiteral("l"), a.l},
             {QStringLiteral("lk"), a.lk},
             {QStringLiteral("wydzial"), QString::number(options_.idWydzial)}});
        // An assignment is named in the history by both target keys, course first: course 310 and
        // person 905 give "310/905".
        if (history_)
            history_->recordYearCopy(QStringLiteral("osoba_przedmiot"),
                                     QStringLiteral("%1/%2").arg(work.courses.value(a.course)).arg(work.persons.value(a.person)),
                                     options_.fromYear, options_.toYear);
        ++result.assignmentsCreated;
    }
    // An exception from any step above skips this line, and then none of the rows stay, history
    // entries included.
    transaction.commit();
    return result;
}
