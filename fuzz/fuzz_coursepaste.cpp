// Rows pasted from a spreadsheet onto the course grid: whatever the text,
// reading it ends in one verdict per row and never throws; a row to be
// created carries a name, a code, more than 0 students, total hours that are
// hours times groups and finite coefficients.
#include "FuzzSupport.h"

#include "common/Sesja.h"
#include "courses/CoursePaste.h"

#include <cmath>
#include <cstdlib>

// Each input is decoded as text and goes through CoursePaste twice: splitTsv alone, to check that
// no blank line survives, then read, whose result is checked as a whole and row by row. The grid
// columns, lookups and session are built on the first input and kept as constants for later ones.
// A broken rule ends in abort; nothing is caught here, so an exception ends the run as well.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startApplication(false);
    return 0;
}

namespace {

// Six course columns, then three for each of the five prefixes, 21 in all: "w" gives
// w_liczbaGodzin, w_g and wsp_w, with "W" in their titles.
QList<GridColumn> gridColumns()
{
    QList<GridColumn> columns = {{QStringLiteral("nazwa"), QStringLiteral("Nazwa przedmiotu")},
                                 {QStringLiteral("kod"), QStringLiteral("Kod")},
                                 {QStringLiteral("skrot"), QStringLiteral("Wydział")},
                                 {QStringLiteral("semestr"), QStringLiteral("Sem.")},
                                 {QStringLiteral("liczbaStudentow"), QStringLiteral("Liczba studentów")},
                                 {QStringLiteral("rodzaj"), QStringLiteral("Rodzaj stud.")}};
    for (const char* prefix : {"w", "c", "l", "p", "lk"}) {
        const QString p = QString::fromLatin1(prefix), t = p.toUpper();
        columns.append({p + QStringLiteral("_liczbaGodzin"), QStringLiteral("(%1) l. godzin").arg(t)});
        columns.append({p + QStringLiteral("_g"), QStringLiteral("(%1) godz. wypr.").arg(t)});
        columns.append({QStringLiteral("wsp_") + p, QStringLiteral("(%1) Wspł.").arg(t)});
    }
    return columns;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QList<GridColumn> columns = gridColumns();
    // One known entry per table, so that pasted text can match it or miss it.
    static const CoursePasteLookups lookups = [] {
        CoursePasteLookups l;
        l.faculties.insert(CoursePasteLookups::folded(QStringLiteral("WEiI")), 1);
        l.kinds.insert(QStringLiteral("s"), QStringLiteral("s"));
        l.departments.insert(CoursePasteLookups::folded(QStringLiteral("Zakład")), 3);
        l.existing.insert(CoursePasteLookups::duplicateKey(QStringLiteral("E-1"), 1));
        return l;
    }();
    // A constant year instead of today's, so that a saved input replays the same on any day.
    static const Sesja sesja(User(QStringLiteral("u"), 1, 1, 0, 0, 1), 2026, 0);

    const QString text = fuzzsupport::text(data, size);
    for (const QStringList& line : CoursePaste::splitTsv(text)) {
        // Starts true, so a line without cells counts as blank too.
        bool blank = true;
        for (const QString& cell : line)
            blank = blank && cell.trimmed().isEmpty();
        if (blank)
            std::abort(); // blank lines are dropped
    }
    const CoursePaste paste = CoursePaste::read(text, columns, lookups, sesja);
    // An error refuses the paste as a whole and leaves no rows behind.
    if (!paste.error.isEmpty() && !paste.rows.isEmpty())
        std::abort();
    int counted = 0;
    for (auto verdict : {PastedCourse::Verdict::Create, PastedCourse::Verdict::Refused, PastedCourse::Verdict::Duplicate})
        counted += paste.count(verdict);
    if (counted != paste.rows.size())
        std::abort();
    for (const PastedCourse& row : paste.rows) {
        if (row.verdict != PastedCourse::Verdict::Create) {
            // Refused and duplicate rows must give a reason and carry no values.
            if (row.reason.isEmpty() || !row.values.isEmpty())
                std::abort();
            continue;
        }
        QHash<QString, QVariant> values;
        for (const auto& [field, value] : row.values)
            values.insert(field, value);
        // A missing student count reads as 0 and fails here too.
        if (row.nazwa.isEmpty() || row.kod.isEmpty() || values.value(QStringLiteral("liczbaStudentow")).toInt() <= 0)
            std::abort();
        for (const char* prefix : {"w", "c", "l", "p", "lk"}) {
            const QString p = QString::fromLatin1(prefix);
            const qint64 hours = values.value(p + QStringLiteral("_liczbaGodzin")).toLongLong();
            const qint64 groups = values.value(p + QStringLiteral("_grupy")).toLongLong();
            // The product is taken in 64 bits and cut to 32, so 65536 hours times 65536 groups
            // expects 0. Fields absent from the row read as 0 and agree.
            if (qint32(hours * groups) != values.value(p + QStringLiteral("_g")).toLongLong())
                std::abort();
            if (!std::isfinite(values.value(QStringLiteral("wsp_") + p).toDouble()))
                std::abort();
        }
    }
    return 0;
}
