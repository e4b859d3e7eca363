/*
 * Turns text copied from a spreadsheet into checked rows for new courses, without storing any of
 * them. read() splits the text, maps the title line to field names, then walks the remaining
 * lines, each of which becomes one row with a verdict. A failed check throws and is caught per
 * line, so one bad row does not stop the others. Values gather in a local list that reaches the
 * row only after the last check. The set of known keys grows with each accepted row, so the order
 * of the lines matters.
 */
#include "courses/CoursePaste.h"

#include "common/Sesja.h"
#include "courses/CourseForms.h"
#include "courses/CourseHours.h"

#include <QLocale>

#include <limits>
#include <optional>
#include <stdexcept>

namespace {

const QLocale& polish()
{
    // Fixed rather than taken from the system, so that "1,2" is read and shown alike whatever
    // locale the machine uses.
    static const QLocale locale(QLocale::Polish, QLocale::Poland);
    return locale;
}

// A refusal of one cell: the column's title and why.
struct Refusal : std::runtime_error {
    Refusal(const QString& title, const QString& why) : std::runtime_error((title + QStringLiteral(": ") + why).toStdString()) {}
};

// Spreadsheets may group thousands with (non-breaking) blanks.
QString withoutBlanks(QString text)
{
    // Besides the plain blank this removes the no-break space and the narrow no-break space, so "1
    // 200" becomes "1200" with each of them.
    text.remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F));
    return text;
}

// Reads a whole number between minimum and maximum, both included. An empty cell is no error but
// gives nullopt, which leaves the default to the caller; anything else that does not fit throws a
// Refusal under the given title.
std::optional<int> integerCell(const QString& title, const QString& text, int minimum, int maximum)
{
    const QString digits = withoutBlanks(text.trimmed());
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    if (!ok) {
        // The second parse only picks the message: "12,5" is a number but not a whole one, "abc"
        // is no number at all.
        bool isNumber = false;
        QLocale locale = polish();
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        locale.toDouble(digits, &isNumber);
        throw Refusal(title, isNumber ? QStringLiteral("„%1” nie jest liczbą całkowitą").arg(text.trimmed())
                                      : QStringLiteral("„%1” nie jest liczbą").arg(text.trimmed()));
    }
    if (value < minimum || value > maximum)
        throw Refusal(title, QStringLiteral("%1 jest poza zakresem %2–%3").arg(value).arg(minimum).arg(maximum));
    return value;
}

} // namespace

// simplified() also turns inner runs of whitespace into one blank, so a title broken over two
// lines in its cell still matches the grid's one-line title.
QString CoursePasteLookups::folded(const QString& text) { return text.simplified().toCaseFolded(); }

QString CoursePasteLookups::duplicateKey(const QString& kod, int semestr)
{
    // The separator keeps code and semester apart: without it "AB1" in semester 2 and "AB" in
    // semester 12 would both give "ab12".
    return folded(kod) + u'\x1f' + QString::number(semestr);
}

// Goes through the text once, character by character, with two flags as its state: whether it is
// inside quotes and whether the current cell has begun.
QList<QStringList> CoursePaste::splitTsv(const QString& text)
{
    QList<QStringList> lines;
    QStringList cells;
    QString cell;
    bool quoted = false;
    // A quote opens a quoted cell only as the cell's first character; later ones are plain text,
    // so 15" stays as typed.
    bool cellStarted = false;
    // Closes the last cell and the line, and resets the cell state for the next one. A line with
    // nothing but blanks in its cells is dropped here.
    const auto endLine = [&] {
        cells.append(cell);
        bool blank = true;
        for (const QString& c : cells)
            blank = blank && c.trimmed().isEmpty();
        if (!blank)
            lines.append(cells);
        cells.clear();
        cell.clear();
        cellStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Two quotes in a row inside a quoted cell stand for one, so "a""b" gives a"b; the
                // extra step of i keeps the second from closing the cell.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    // cellStarted stays true, so text after the closing quote still joins the same
                    // cell.
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == u'"' && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == u'\t') {
            cells.append(cell);
            cell.clear();
            cellStarted = false;
        } else if (c == u'\n') {
            endLine();
        } else if (c == u'\r') {
            // a line break of Windows (\r\n) or an old Mac (\r alone)
            if (i + 1 >= text.size() || text[i + 1] != u'\n')
                endLine();
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    // Needed for a last line without a line break. After a closing break all three conditions are
    // false, so no extra line appears.
    if (cellStarted || !cell.isEmpty() || !cells.isEmpty())
        endLine();
    return lines;
}

int CoursePaste::count(PastedCourse::Verdict verdict) const
{
    int n = 0;
    for (const PastedCourse& row : rows)
        n += row.verdict == verdict ? 1 : 0;
    return n;
}

CoursePaste CoursePaste::read(const QString& text, const QList<GridColumn>& gridColumns,
                              const CoursePasteLookups& lookups, const Sesja& sesja)
{
    CoursePaste paste;
    const QList<QStringList> lines = splitTsv(text);

    // The title line: each title of the grid names its field.
    QHash<QString, QString> fieldOfTitle;
    // The way back from field to title lets a refusal name the column as the user sees it in the
    // grid.
    QHash<QString, QString> titleOfField;
    for (const GridColumn& column : gridColumns) {
        fieldOfTitle.insert(CoursePasteLookups::folded(column.title), column.field);
        titleOfField.insert(column.field, column.title.simplified());
    }
    // Inserted after the grid's columns, so these entries replace a grid entry for the same title
    // or field.
    for (const auto& [field, title] : {std::pair{QStringLiteral("stopien"), QStringLiteral("Stopień")},
                                       std::pair{QStringLiteral("idZaklad"), QStringLiteral("Zakład")}}) {
        fieldOfTitle.insert(CoursePasteLookups::folded(title), field);
        titleOfField.insert(field, title);
    }
    QHash<QString, int> columnOf;
    if (!lines.isEmpty()) {
        const QStringList& titles = lines.first();
        for (int c = 0; c < titles.size(); ++c) {
            const QString field = fieldOfTitle.value(CoursePasteLookups::folded(titles[c]));
            // The first column with a given title wins; a repeated one is reported as ignored,
            // like an unknown one. Blank titles are passed over silently.
            if (field.isEmpty() || columnOf.contains(field)) {
                if (!titles[c].trimmed().isEmpty())
                    paste.ignoredTitles.append(titles[c].trimmed());
                continue;
            }
            columnOf.insert(field, c);
        }
    }
    const QString nameTitle = titleOfField.value(QStringLiteral("nazwa"), QStringLiteral("Nazwa przedmiotu"));
    // Only the name column is demanded up front. Another required column that is absent reads as
    // empty cells and refuses the rows one by one.
    if (!columnOf.contains(QStringLiteral("nazwa"))) {
        paste.error = QStringLiteral("Pierwszy wiersz wklejonych danych musi podawać tytuły kolumn listy "
                                     "przedmiotów, w tym „%1”. Skopiuj z arkusza również wiersz tytułów.")
                          .arg(nameTitle);
        // The first line may be ordinary data here, so its texts are not reported as ignored
        // titles.
        paste.ignoredTitles.clear();
        return paste;
    }

    const User& user = sesja.user();
    // Starts with the courses already there and takes in the key of each accepted row, so repeats
    // within the paste are found too.
    QSet<QString> seen = lookups.existing;
    for (int l = 1; l < lines.size(); ++l) {
        const QStringList& cells = lines[l];
        PastedCourse row;
        row.line = l + 1;
        // A column that was not pasted and a line shorter than the title line both read as empty
        // text.
        const auto cell = [&](const QString& field) {
            const int c = columnOf.value(field, -1);
            return c >= 0 && c < cells.size() ? cells[c].trimmed() : QString();
        };
        const auto title = [&](const QString& field) { return titleOfField.value(field, field); };
        // Name and code are set before the first check, so a refused or duplicate row can still be
        // recognised.
        row.nazwa = cell(QStringLiteral("nazwa"));
        row.kod = cell(QStringLiteral("kod"));
        try {
            // Kept apart from the row until the end, so that a refused or duplicate row carries no
            // half-filled values.
            QList<std::pair<QString, QVariant>> values;
            const auto set = [&](const QString& field, const QVariant& value) {
                // what the course's column cannot hold is refused here, not by the save
                const FieldDef def = lookups.fields.value(field);
                if (def.type == FieldType::String && def.size > 0 && value.toString().size() > def.size)
                    throw Refusal(title(field), QStringLiteral("dłuższy niż %1 znaków").arg(def.size));
                if (def.isNumeric() && ((def.minimum && value.toDouble() < *def.minimum)
                                        || (def.maximum && value.toDouble() > *def.maximum)))
                    throw Refusal(title(field), QStringLiteral("%1 jest poza zakresem kolumny").arg(value.toString()));
                values.append({field, value});
            };
            if (row.nazwa.isEmpty())
                throw Refusal(title(QStringLiteral("nazwa")), QStringLiteral("brak nazwy"));
            set(QStringLiteral("nazwa"), row.nazwa);
            if (row.kod.isEmpty())
                throw Refusal(title(QStringLiteral("kod")), QStringLiteral("brak kodu"));
            set(QStringLiteral("kod"), row.kod);
            // The dialog's choice of semester of study: 1 to 10.
            row.semestr = integerCell(title(QStringLiteral("semestr")), cell(QStringLiteral("semestr")), 1, 10).value_or(1);
            // A course there already (or pasted above) is told as such,
            // whatever else its row holds.
            const QString key = CoursePasteLookups::duplicateKey(row.kod, row.semestr);
            // The reason mentions the pasted rows above only when the key is not among the
            // existing courses.
            if (seen.contains(key)) {
                row.verdict = PastedCourse::Verdict::Duplicate;
                row.reason = QStringLiteral("przedmiot o kodzie „%1” na semestrze %2 już jest%3")
                                 .arg(row.kod)
                                 .arg(row.semestr)
                                 .arg(lookups.existing.contains(key) ? QString()
                                                                     : QStringLiteral(" wyżej we wklejonych wierszach"));
                // The continue skips the append at the end of the loop, so the row has to be added
                // here.
                paste.rows.append(row);
                continue;
            }

            const QString faculty = cell(QStringLiteral("skrot"));
            if (!faculty.isEmpty()) {
                const QVariant id = lookups.faculties.value(CoursePasteLookups::folded(faculty));
                if (!id.isValid())
                    throw Refusal(title(QStringLiteral("skrot")), QStringLiteral("nie ma wydziału „%1”").arg(faculty));
                set(QStringLiteral("wydzial_dla"), id);
            }
            const QString department = cell(QStringLiteral("idZaklad"));
            if (!department.isEmpty()) {
                const QVariant id = lookups.departments.value(CoursePasteLookups::folded(department));
                if (!id.isValid())
                    throw Refusal(title(QStringLiteral("idZaklad")),
                                  QStringLiteral("nie ma tu zakładu „%1”").arg(department));
                set(QStringLiteral("idZaklad"), id);
                row.hasDepartment = true;
            }
            const QString kind = cell(QStringLiteral("rodzaj"));
            if (kind.isEmpty())
                throw Refusal(title(QStringLiteral("rodzaj")), QStringLiteral("brak rodzaju studiów"));
            // A text not in the table gives an invalid QVariant. What goes into the course is the
            // key as stored, not the text as typed.
            const QVariant kindKey = lookups.kinds.value(CoursePasteLookups::folded(kind));
            if (!kindKey.isValid())
                throw Refusal(title(QStringLiteral("rodzaj")), QStringLiteral("nie ma rodzaju studiów „%1”").arg(kind));
            set(QStringLiteral("rodzaj"), kindKey);

            // The dialog's choice of degree: 1 or 2.
            const int stopien = integerCell(title(QStringLiteral("stopien")), cell(QStringLiteral("stopien")), 1, 2).value_or(1);
            set(QStringLiteral("stopien"), stopien);
            set(QStringLiteral("semestr"), row.semestr);
            const int students =
                integerCell(title(QStringLiteral("liczbaStudentow")), cell(QStringLiteral("liczbaStudentow")), 0,
                            std::numeric_limits<int>::max())
                    .value_or(0);
            // Catches an empty cell as well, which has become 0; a negative number was already
            // refused by the range.
            if (students <= 0)
                throw Refusal(title(QStringLiteral("liczbaStudentow")),
                              QStringLiteral("liczba studentów musi być większa od zera"));
            set(QStringLiteral("liczbaStudentow"), students);

            for (size_t f = 0; f < 5; ++f) {
                const QString prefix = courseForms()[f].prefix;
                const QString hoursField = prefix + QStringLiteral("_liczbaGodzin");
                const QString totalField = prefix + QStringLiteral("_g");
                const QString coefficientField = QStringLiteral("wsp_") + prefix;
                // The two upper limits also keep hours times groups at 10000000 or less, well
                // within a 32-bit product.
                const int hours = integerCell(title(hoursField), cell(hoursField), 0, 100000).value_or(0);
                int groups = hours > 0 ? 1 : 0;
                // Groups are worked back from the total: 30 hours and a total of 90 give 3 groups,
                // while 100 is refused because 10 hours are left over. An empty total keeps the
                // default of one group, but a typed 0 gives no groups.
                if (const auto total = integerCell(title(totalField), cell(totalField), 0, 10000000)) {
                    if (hours == 0 && *total != 0)
                        throw Refusal(title(totalField), QStringLiteral("%1 godz. przy zerowej liczbie godzin").arg(*total));
                    // hours must be tested first, as a remainder by zero is undefined.
                    if (hours > 0 && *total % hours != 0)
                        throw Refusal(title(totalField), QStringLiteral("%1 nie jest wielokrotnością liczby godzin %2")
                                                             .arg(*total)
                                                             .arg(hours));
                    groups = hours > 0 ? *total / hours : 0;
                }
                // The new-course dialog's computations: no condition ticked,
                // no English multiplier.
                const QString totalText = totalHoursText(QString::number(hours), QString::number(groups));
                float coefficient = combinedCoefficient({}, QStringLiteral("0"), polish());
                // Only lectures depend on the number of students: with 101 the coefficient 1
                // becomes 1.2, with 100 it stays 1.
                if (f == FormW)
                    coefficient = withLectureRule(coefficient, QString::number(students));
                // This rounded text is also the source of the stored number, so the stored and the
                // shown coefficient agree.
                const QString coefficientShown = coefficientText(coefficient, polish());
                const QString pasted = cell(coefficientField);
                if (!pasted.isEmpty()) {
                    QLocale locale = polish();
                    locale.setNumberOptions(QLocale::RejectGroupSeparator);
                    bool ok = false;
                    const double value = locale.toDouble(withoutBlanks(pasted), &ok);
                    if (!ok)
                        throw Refusal(title(coefficientField), QStringLiteral("„%1” nie jest liczbą").arg(pasted));
                    // Compared as rounded texts, not as floating-point numbers: where 1,2 is
                    // expected, "1,20" agrees and "1,3" is refused.
                    if (coefficientText(float(value), polish()) != coefficientShown)
                        throw Refusal(title(coefficientField),
                                      QStringLiteral("%1 nie wynika z reguł nowego przedmiotu (bez warunków płacy: %2); "
                                                     "warunki ustaw po utworzeniu")
                                          .arg(pasted, coefficientShown));
                }
                set(hoursField, hours);
                set(prefix + QStringLiteral("_grupy"), groups);
                // Lectures have no group size, just as their box has no edit for it.
                if (f != FormW)
                    set(prefix + QStringLiteral("_s"), 0);
                set(totalField, readInteger(totalText));
                set(coefficientField, readNumber(coefficientShown, polish()));
                set(prefix + QStringLiteral("_ang1"), 0.0);
                set(prefix + QStringLiteral("_ang2"), 0);
                // These must stay 0 as long as the coefficient above is computed with no condition
                // ticked, or the two would contradict each other.
                for (const char* condition : {"_sobota", "_niedziela", "_dojazd", "_po21"})
                    set(prefix + QLatin1String(condition), 0);
            }
            set(QStringLiteral("wsp_kosztochlonnosc"), QStringLiteral("1"));
            set(QStringLiteral("przelicznik_liczbaStudentow"), 1);
            set(QStringLiteral("idWydzial"), user.idWydzial());
            set(QStringLiteral("idUser"), user.idUser());
            set(QStringLiteral("rok"), sesja.rok());
            set(QStringLiteral("letnizimowy"), sesja.semestr());

            // Reached only when nothing was thrown, so a refused row does not claim its key and a
            // corrected copy further down can still be accepted.
            seen.insert(key);
            row.verdict = PastedCourse::Verdict::Create;
            row.values = values;
        } catch (const Refusal& refusal) {
            row.verdict = PastedCourse::Verdict::Refused;
            row.reason = QString::fromStdString(refusal.what());
        } catch (const std::exception& e) {
            // Takes errors from the shared computations, such as ConversionError, whose message
            // carries no column title. This handler must follow the one for Refusal, which is a
            // std::exception too.
            row.verdict = PastedCourse::Verdict::Refused;
            row.reason = QString::fromStdString(e.what());
        }
        paste.rows.append(row);
    }
    return paste;
}
