/*
 * Builds the fixed table of reports and answers lookups on it. The builders start from define(),
 * then fill in queries and, where needed, variables, choices and flags; makeCatalog() collects the
 * results, and all() keeps that list for the life of the program. find() searches the list, while
 * previewTitle() works from the definition it is given. The strings are contracts with other code:
 * parameter names must be among the run values ReportRunner builds, variable names among those it
 * sets, and aliases are the names under which templates find their rows. Queries run in the order
 * listed.
 */
#include "reports/run/ReportCatalog.h"

namespace {

const QStringList wydzial = {QStringLiteral("parWydzial")};
const QStringList wydzialRokSemestr = {QStringLiteral("parWydzial"), QStringLiteral("parRok"),
                                       QStringLiteral("parSemestr")};
// the user's faculty's name, a heading of many reports
const QString userFacultyNameSql = QStringLiteral("SQLRaportSprawdzQ1");
// The variables define() gives a report by default. ReportRunner::run() looks these names up in
// its own map, and a name absent there would silently be set to 0.
const QStringList rokSemestr = {QStringLiteral("varRok"), QStringLiteral("varSemestr")};

// Converts from UTF-8 because captions and titles contain Polish letters. The result has no
// queries, needs no choice and uses the shared connection until the caller says otherwise. Its
// variables may be extended, as for "osobowy", or replaced, as for "zajecia-zlecane".
ReportDefinition define(const char* key, const char* caption, const char* object, const char* templateName,
                        const char* title)
{
    ReportDefinition d;
    d.key = QString::fromUtf8(key);
    d.caption = QString::fromUtf8(caption);
    d.title = QString::fromUtf8(title);
    d.reportObject = QString::fromUtf8(object);
    d.templateName = QString::fromUtf8(templateName);
    d.variables = rokSemestr;
    return d;
}

// Parts A, B and D of the faculty's report on the execution of teaching tasks.
ReportDefinition czescA()
{
    ReportDefinition a = define("czesc-a", "Uruchom raport Część A", "frxReportCzA", "A-9", "Część A");
    // With no shared SQL named, a query reads the resource named after its component, here
    // SQLRaportCzAQ1.sql and SQLRaportCzAQ2.sql.
    a.queries = {{QStringLiteral("SQLRaportCzAQ1"), QStringLiteral("DBXQuery1"), wydzial},
                 {QStringLiteral("SQLRaportCzAQ2"), QStringLiteral("DBXQuery2"), wydzialRokSemestr}};
    return a;
}

ReportDefinition czescB()
{
    ReportDefinition b = define("czesc-b", "Uruchom raport Część B", "frxReportCzB", "Bv2-01", "Część B");
    // The second query lists its parameters in another order than wydzialRokSemestr. That makes no
    // difference: ReportRunner::bindingsOf() collects them by name in a map.
    b.queries = {{QStringLiteral("SQLRaportCzBQ1"), QStringLiteral("DBXQuery1"), wydzial},
                 {QStringLiteral("SQLRaportCzBQ2"), QStringLiteral("DBXQuery2"),
                  {QStringLiteral("parSemestr"), QStringLiteral("parRok"), QStringLiteral("parWydzial")}}};
    return b;
}

// A course-sum query of part D: the kinds of studies it covers (none: every
// kind) and the level (0: any).
ReportQuery czescDSumy(int n, QStringList kinds, int stopien)
{
    // One number serves both names: n = 5 gives component SQLRaportCzDQ5 and alias DBXQuery5,
    // while the text comes from SQLRaportCzDSumy as for the other sums.
    const QString number = QString::number(n);
    QVariantMap fixed{{QStringLiteral("kazdyRodzaj"), kinds.isEmpty() ? 1 : 0},
                      {QStringLiteral("stopien"), stopien}};
    // The shared text gets five kinds however many are asked for, so the last one is repeated:
    // {nsz, nsw} becomes nsz, nsw, nsw, nsw, nsw. A sixth kind would be dropped. An empty list
    // takes the other branch, which keeps last() from being called on it, and kazdyRodzaj = 1
    // marks that case.
    for (int i = 0; i < 5; ++i)
        fixed.insert(QStringLiteral("rodzaj%1").arg(i + 1), kinds.isEmpty() ? QString() : kinds.value(i, kinds.last()));
    // The fixed names must stay distinct from the run parameters, since bindingsOf() refuses a
    // query that gives a name both ways.
    return {QStringLiteral("SQLRaportCzDQ") + number, QStringLiteral("DBXQuery") + number, wydzialRokSemestr,
            QStringLiteral("SQLRaportCzDSumy"), fixed};
}

ReportDefinition czescD()
{
    ReportDefinition d = define("czesc-d", "Uruchom raport Część D", "frxReportCzD", "DB2", "Część D");
    const QString s = QStringLiteral("s"), a = QStringLiteral("a"), dr = QStringLiteral("d"),
                  us = QStringLiteral("us"), ur = QStringLiteral("ur"), nsw = QStringLiteral("nsw"),
                  nsz = QStringLiteral("nsz");
    // 25 queries. Their numbers are part of the aliases, not positions: after 23 comes 47, and the
    // last alias is reportDB. Renumbering one changes the name its rows are stored under.
    d.queries = {{QStringLiteral("SQLRaportCzDQ1"), QStringLiteral("DBXQuery1"), wydzial},
                 czescDSumy(2, {s}, 1),       czescDSumy(3, {s}, 2),   czescDSumy(4, {s}, 0),
                 czescDSumy(5, {a}, 1),       czescDSumy(6, {a}, 2),   czescDSumy(7, {a}, 0),
                 czescDSumy(8, {dr}, 0),      czescDSumy(9, {us}, 1),  czescDSumy(10, {us}, 2),
                 czescDSumy(11, {us}, 0),     czescDSumy(12, {ur}, 0), czescDSumy(13, {s, a, dr, us, ur}, 0),
                 czescDSumy(14, {}, 0),       czescDSumy(15, {nsw}, 1), czescDSumy(16, {nsw}, 2),
                 czescDSumy(17, {nsw}, 0),    czescDSumy(18, {nsz}, 1), czescDSumy(19, {nsz}, 2),
                 czescDSumy(20, {nsz}, 0),    czescDSumy(21, {nsz, nsw}, 0),
                 {QStringLiteral("SQLRaportCzDQ22"), QStringLiteral("DBXQuery22"), wydzialRokSemestr},
                 czescDSumy(23, {nsw, nsz}, 0),
                 {QStringLiteral("SQLRaportCzDQ47"), QStringLiteral("DBXQuery47"), wydzialRokSemestr},
                 {QStringLiteral("SQLreportDB"), QStringLiteral("reportDB"), wydzialRokSemestr}};
    d.ownConnection = true;
    return d;
}

// The list of persons under civil-law contracts: five sections by title,
// one SQL text; the absences of the winter are credited in a summer run to
// every section but the professors'.
ReportDefinition wykazOsob()
{
    ReportDefinition d = define("wykaz-osob", "Uruchom raport Wykaz osób", "frxReportUcpBezos",
                                "wykaz_osob_bylo_pp_bezosobowy-2", "Wykaz osób");
    // Titles are given as an inclusive-looking pair of bounds, equal where a section has one
    // title. The order matters because the position becomes the alias number: the fourth entry is
    // DBXQuery4 with parTytulOd = 4, parTytulDo = 6 and parObaSemestry = 1. A section inserted in
    // the middle would shift the aliases after it.
    const struct {
        int tytulOd, tytulDo, obaSemestry;
    } sections[] = {{1, 1, 0}, {2, 2, 1}, {3, 3, 1}, {4, 6, 1}, {7, 7, 1}};
    int n = 0;
    for (const auto& s : sections) {
        ++n;
        d.queries.append({QStringLiteral("SQLRaportUcpBezosQ%1").arg(n), QStringLiteral("DBXQuery%1").arg(n),
                          wydzialRokSemestr, QStringLiteral("SQLRaportUcpBezos"),
                          {{QStringLiteral("parTytulOd"), s.tytulOd},
                           {QStringLiteral("parTytulDo"), s.tytulDo},
                           {QStringLiteral("parObaSemestry"), s.obaSemestry}}});
    }
    return d;
}

// The pay order for over-duty hours: eleven sections by position and title
// (title 0: any), one SQL text.
ReportDefinition polecenieWyplaty()
{
    ReportDefinition d = define("polecenie-wyplaty", "Uruchom raport Polecenie wypłaty", "frxReportUcpOs",
                                "polecenie_wyplaty_bylo_pp_osobowy3", "Polecenie wypłaty");
    // The position in this table numbers the alias, so the entries must not be sorted: stanowisko
    // 7 is the eighth section, DBXQuery8, and stanowisko 6 the ninth, DBXQuery9. The fourth, {0,
    // 4}, binds parTytul = 0 and parStanowisko = 4.
    const struct {
        int tytul, stanowisko;
    } sections[] = {{1, 1}, {1, 2}, {2, 2}, {0, 4}, {2, 3}, {3, 3}, {0, 5}, {0, 7}, {0, 6}, {0, 16}, {0, 17}};
    int n = 0;
    for (const auto& s : sections) {
        ++n;
        d.queries.append({QStringLiteral("SQLRaportUcpOsQ%1").arg(n), QStringLiteral("DBXQuery%1").arg(n),
                          wydzialRokSemestr, QStringLiteral("SQLRaportUcpOs"),
                          {{QStringLiteral("parTytul"), s.tytul}, {QStringLiteral("parStanowisko"), s.stanowisko}}});
    }
    return d;
}

// The order of the appends is the order in which all() lists the reports. Keys must be unique, as
// find() stops at the first match.
QList<ReportDefinition> makeCatalog()
{
    QList<ReportDefinition> reports;

    ReportDefinition sprawdz = define("sprawdz-pokrycie", "Sprawdź pokrycie godzin", "frxReportSprawdz", "dataErrors",
                                       "Sprawdź pokrycie godzin");
    sprawdz.queries = {{QStringLiteral("SQLRaportSprawdzQ1"), QStringLiteral("DBXQuery1"), wydzial},
                       {QStringLiteral("SQLRaportSprawdzQ2"), QStringLiteral("DBXQuery2"), wydzialRokSemestr}};
    sprawdz.forDepartmentUsers = true;
    reports << sprawdz;

    ReportDefinition osobowy = define("osobowy", "Uruchom raport osobowy", "frxReport1", "raportosobowy_b",
                                       "Raport osobowy");
    osobowy.choice = ReportChoice::Person;
    // Added to the two default variables, so this template gets varRok, varSemestr and varWydzial.
    osobowy.variables << QStringLiteral("varWydzial");
    // the person chosen for this run only; left open, everyone is listed
    osobowy.queries = {{QStringLiteral("SQLRaportOsobowyQ1"), QStringLiteral("DBXQuery1"), wydzial},
                       {QStringLiteral("SQLRaportOsobowy"), QStringLiteral("DBXQuery2"), wydzialRokSemestr, {}, {},
                        {QStringLiteral("idOsoba")}}};
    reports << osobowy;
    ReportDefinition rmw = define("rmw", "Uruchom raport RMW", "frxReportRMW", "RMW3", "Rozliczenia międzywydziałowe");
    // parDlaKogo is a required parameter of two queries below. If the run leaves it unset, it is
    // missing from the run values and bindingsOf() throws before a query has run.
    rmw.choice = ReportChoice::Faculty;
    // The first query keeps its own component name and alias but reads the text of
    // SQLRaportSprawdzQ1; the component name then serves for error messages.
    rmw.queries = {{QStringLiteral("SQLRaportRMWQ1"), QStringLiteral("DBXQuery1"), wydzial, userFacultyNameSql},
                   {QStringLiteral("SQLRaportRMWQ2"), QStringLiteral("DBXQuery2"),
                    {QStringLiteral("parRok"), QStringLiteral("parSemestr"), QStringLiteral("parWydzial"),
                     QStringLiteral("parDlaKogo")}},
                   {QStringLiteral("SQLRaportRMWQ3"), QStringLiteral("DBXQuery3"), {QStringLiteral("parDlaKogo")}}};
    reports << rmw;
    reports << czescA();
    reports << czescB();
    reports << czescD();
    reports << wykazOsob();
    reports << polecenieWyplaty();
    ReportDefinition zlecane = define("zajecia-zlecane", "Uruchom rozliczenie zajęć zlecanych", "frxReportZestZbior",
                                      "ZestZbior-5", "Rozliczenie zajęć zlecanych");
    zlecane.choice = ReportChoice::Faculty;
    // Replaces the default variables, so varSemestr is not set here. None of the queries takes
    // parSemestr either, and the preview title therefore ends with the year: "Rozliczenie zajęć
    // zlecanych 2026".
    zlecane.variables = {QStringLiteral("varRok")};
    // Two of the three queries borrow SQL from other reports: the first the faculty name query,
    // the third that of SQLRaportRMWQ3. A change to either text reaches this report too.
    zlecane.queries = {{QStringLiteral("SQLRaportZestZbiorQ1"), QStringLiteral("DBXQuery1"), wydzial, userFacultyNameSql},
                       {QStringLiteral("SQLRaportZestZbiorQ2"), QStringLiteral("DBXQuery2"),
                        {QStringLiteral("parWydzial"), QStringLiteral("parRok"), QStringLiteral("parDlaKogo")}},
                       {QStringLiteral("SQLRaportZestZbiorQ3"), QStringLiteral("DBXQuery3"),
                        {QStringLiteral("parDlaKogo")}, QStringLiteral("SQLRaportRMWQ3")}};
    reports << zlecane;
    ReportDefinition obowiazki = define("ustalenie-obowiazkow", "Uruchom raport", "frxReportUstalenieObowiazkow",
                                        "UstalenieObowiazkowDydak-mod1", "Ustalenie obowiązków");
    // the heading query's parameter is set before the duties query's
    obowiazki.queries = {{QStringLiteral("SQLRaportUstalObowQ2"), QStringLiteral("DBXQuery2"), wydzial},
                         {QStringLiteral("SQLRaportUstalObowQ1"), QStringLiteral("DBXQuery1"), wydzialRokSemestr}};
    reports << obowiazki;
    ReportDefinition zzwr = define("zzwr", "Uruchom raport", "frxReportZZWR", "ZZWR-2",
                                   "Zestawienie zbiorcze dla wydziału realizującego");
    // The third query covers the year without a semester, yet the report still counts as one of a
    // semester for its title, because the second takes parSemestr.
    zzwr.queries = {{QStringLiteral("SQLRaportZZWRQ1"), QStringLiteral("DBXQuery1"), wydzial, userFacultyNameSql},
                    {QStringLiteral("SQLRaportZZWRQ2"), QStringLiteral("DBXQuery2"), wydzialRokSemestr},
                    {QStringLiteral("SQLRaportZZWRQ3"), QStringLiteral("DBXQuery3"), {QStringLiteral("parRok")}}};
    reports << zzwr;
    ReportDefinition ankiety = define("ankietyzacja", "Uruchom raport", "frxReportAnkietyzacja", "ankietyzacja",
                                      "Ankietyzacja");
    ankiety.queries = {{QStringLiteral("SQLRaportAnkietyzacjaQ1"), QStringLiteral("DBXQuery1"), wydzialRokSemestr},
                       {QStringLiteral("SQLRaportAnkietyzacjaQ2"), QStringLiteral("DBXQuery2"), wydzialRokSemestr}};
    reports << ankiety;
    return reports;
}

} // namespace

const QList<ReportDefinition>& ReportCatalog::all()
{
    // Built on the first call and constant from then on, so references to the definitions and the
    // pointers find() returns stay valid until the program ends.
    static const QList<ReportDefinition> reports = makeCatalog();
    return reports;
}

QString ReportCatalog::previewTitle(const ReportDefinition& report, const ReportParameters& parameters)
{
    QString title = report.title.isEmpty() ? report.caption : report.title;
    title += u' ' + QString::number(parameters.parRok);
    // the semester only where the report is of one
    bool ofSemester = false;
    // One query with parSemestr among its required run parameters is enough. Fixed and optional
    // parameters are not looked at.
    for (const ReportQuery& q : report.queries)
        ofSemester = ofSemester || q.parameters.contains(QStringLiteral("parSemestr"));
    // Semester 0 is the winter one and any other value reads as summer: "Część A" for 2026 with
    // parSemestr = 1 gives "Część A 2026 letni".
    if (ofSemester)
        title += parameters.parSemestr == 0 ? QStringLiteral(" zimowy") : QStringLiteral(" letni");
    return title;
}

// Compares keys exactly, including case. The pointer leads into the list all() keeps, so the
// caller must not delete it.
const ReportDefinition* ReportCatalog::find(const QString& key)
{
    for (const ReportDefinition& d : all()) {
        if (d.key == key)
            return &d;
    }
    return nullptr;
}
