/*
 * Prepares courses for tests: one function sets the parameters of the course dataset and opens it,
 * the other writes the fields of a row the caller has already inserted. Neither saves anything.
 */
#include "support/CourseFixtures.h"

#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"

#include <utility>

CachedDataset& openCourses(TZEPMainDataModule& dm, int semestr)
{
    CachedDataset& courses = dm.ClientDataSetPrzedmiotyWylicz();
    courses.setParam(QStringLiteral("rok"), 2026);
    courses.setParam(QStringLiteral("semestr"), semestr);
    courses.setParam(QStringLiteral("idWydzial"), 1);
    // Opened last, so the query runs with the three parameters set above.
    courses.open();
    return courses;
}

void fillNewCourse(CachedDataset& c, const QString& nazwa)
{
    const std::pair<const char*, QVariant> values[] = {
        {"nazwa", nazwa}, {"kod", QStringLiteral("N-1")}, {"rodzaj", QStringLiteral("s")}, {"semestr", 2},
        {"liczbaStudentow", 25}, {"idWydzial", 1}, {"wydzial_dla", 1}, {"idZaklad", 2}, {"stopien", 1},
        {"idUser", 1}, {"letnizimowy", 0}, {"rok", 2026}, {"wsp_kosztochlonnosc", QStringLiteral("1")},
        {"c_s", 15}, {"l_s", 0}, {"p_s", 0}, {"lk_s", 0}};
    for (const auto& [name, value] : values)
        c.setValue(QString::fromLatin1(name), value);
    // For "w" this writes w_liczbaGodzin, w_grupy, w_g and wsp_w.
    for (const char* f : {"w", "c", "l", "p", "lk"}) {
        const QString form = QString::fromLatin1(f);
        c.setValue(form + QStringLiteral("_liczbaGodzin"), 0);
        c.setValue(form + QStringLiteral("_grupy"), 0);
        c.setValue(form + QStringLiteral("_g"), 0);
        c.setValue(QStringLiteral("wsp_") + form, 1.0);
    }
    // Follows the loop, which would otherwise reset these fields to 0. The values agree: 15 hours
    // in 2 groups make 30.
    c.setValue(QStringLiteral("c_liczbaGodzin"), 15);
    c.setValue(QStringLiteral("c_grupy"), 2);
    c.setValue(QStringLiteral("c_g"), 30);
}
