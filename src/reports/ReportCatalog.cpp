/*
 * Builds the fixed list of reports that the buttons and other callers look up by key. define fills
 * in the common fields, the builders add queries, choices and variables, and makeCatalog puts the
 * results in order. The list is made on the first call of all() and never changed afterwards, so
 * pointers from find stay valid until the program's statics are destroyed. Because it copies the
 * parameter lists below, all() must not run from another file's static initialiser, which could
 * come before they are set.
 */
#include "reports/ReportCatalog.h"

namespace {

const QStringList wydzial = {QStringLiteral("parWydzial")};
const QStringList wydzialRokSemestr = {QStringLiteral("parWydzial"), QStringLiteral("parRok"),
                                       QStringLiteral("parSemestr")};
const QStringList rokSemestr = {QStringLiteral("varRok"), QStringLiteral("varSemestr")};

// Starts each report with varRok and varSemestr, no queries and available still false. A caller
// that adds queries must also set available, or the report's button stays disabled. Texts are read
// as UTF-8 because the captions hold Polish letters.
ReportDefinition define(const char* key, const char* caption, const char* object, const char* templateName)
{
    ReportDefinition d;
    d.key = QString::fromUtf8(key);
    d.caption = QString::fromUtf8(caption);
    d.reportObject = QString::fromUtf8(object);
    d.templateName = QString::fromUtf8(templateName);
    d.variables = rokSemestr;
    return d;
}

// The list of persons under civil-law contracts: five sections by title,
// one SQL text; the absences of the winter are credited in a summer run to
// every section but the professors'.
ReportDefinition wykazOsob()
{
    ReportDefinition d = define("wykaz-osob", "Uruchom raport Wykaz osób", "frxReportUcpBezos",
                                "wykaz_osob_bylo_pp_bezosobowy-2");
    // Each row gives the first and last title of a section and its parObaSemestry value: {4, 6, 1}
    // covers titles 4 to 6 with the value 1.
    const struct {
        int tytulOd, tytulDo, obaSemestry;
    } sections[] = {{1, 1, 0}, {2, 2, 1}, {3, 3, 1}, {4, 6, 1}, {7, 7, 1}};
    int n = 0;
    for (const auto& s : sections) {
        // Numbering follows the table's order, so the third row becomes SQLRaportUcpBezosQ3 with
        // alias DBXQuery3. Moving a row would put its data under another alias, while the template
        // still reads the old one.
        ++n;
        d.queries.append({QStringLiteral("SQLRaportUcpBezosQ%1").arg(n), QStringLiteral("DBXQuery%1").arg(n),
                          wydzialRokSemestr, QStringLiteral("SQLRaportUcpBezos"),
                          {{QStringLiteral("parTytulOd"), s.tytulOd},
                           {QStringLiteral("parTytulDo"), s.tytulDo},
                           {QStringLiteral("parObaSemestry"), s.obaSemestry}}});
    }
    d.available = true;
    return d;
}

// The pay order for over-duty hours: eleven sections by position and title
// (title 0: any), one SQL text.
ReportDefinition polecenieWyplaty()
{
    ReportDefinition d = define("polecenie-wyplaty", "Uruchom raport Polecenie wypłaty", "frxReportUcpOs",
                                "polecenie_wyplaty_bylo_pp_osobowy3");
    // The order is deliberate data, not a sorted list: the eighth row has position 7 and the ninth
    // position 6. Sorting it would swap DBXQuery8 and DBXQuery9. Title 1 takes two rows, one for
    // position 1 and one for position 2.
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
    d.available = true;
    return d;
}

QList<ReportDefinition> makeCatalog()
{
    QList<ReportDefinition> reports;

    ReportDefinition sprawdz = define("sprawdz-pokrycie", "Sprawdź pokrycie godzin", "frxReportSprawdz", "dataErrors");
    sprawdz.queries = {{QStringLiteral("SQLRaportSprawdzQ1"), QStringLiteral("DBXQuery1"), wydzial},
                       {QStringLiteral("SQLRaportSprawdzQ2"), QStringLiteral("DBXQuery2"), wydzialRokSemestr}};
    sprawdz.forDepartmentUsers = true;
    sprawdz.available = true;
    // The list takes a copy, so every field has to be set before this line; later changes to the
    // local would be lost.
    reports << sprawdz;

    ReportDefinition osobowy = define("osobowy", "Uruchom raport osobowy", "frxReport1", "raportosobowy_b");
    osobowy.choice = ReportChoice::Person;
    // Appends to the report's own list, giving varRok, varSemestr and varWydzial; the shared
    // rokSemestr constant is untouched.
    osobowy.variables << QStringLiteral("varWydzial");
    // the person chosen for this run only; left open, everyone is listed
    osobowy.queries = {{QStringLiteral("SQLRaportOsobowyQ1"), QStringLiteral("DBXQuery1"), wydzial},
                       {QStringLiteral("SQLRaportOsobowy"), QStringLiteral("DBXQuery2"), wydzialRokSemestr, {}, {},
                        {QStringLiteral("idOsoba")}}};
    osobowy.available = true;
    reports << osobowy;
    ReportDefinition rmw = define("rmw", "Uruchom raport RMW", "frxReportRMW", "RMW3");
    // Only the choice is set here: without queries the report stays unavailable.
    rmw.choice = ReportChoice::Faculty;
    reports << rmw;
    reports << define("czesc-a", "Uruchom raport Część A", "frxReportCzA", "A-9");
    reports << define("czesc-b", "Uruchom raport Część B", "frxReportCzB", "Bv2-01");
    reports << define("czesc-d", "Uruchom raport Część D", "frxReportCzD", "DB2");
    reports << wykazOsob();
    reports << polecenieWyplaty();
    ReportDefinition zlecane = define("zajecia-zlecane", "Uruchom rozliczenie zajęć zlecanych", "frxReportZestZbior",
                                      "ZestZbior-5");
    zlecane.choice = ReportChoice::Faculty;
    // Replaces the two default variables instead of adding to them, so this report sets varRok
    // alone.
    zlecane.variables = {QStringLiteral("varRok")};
    reports << zlecane;
    ReportDefinition obowiazki = define("ustalenie-obowiazkow", "Uruchom raport", "frxReportUstalenieObowiazkow",
                                        "UstalenieObowiazkowDydak-mod1");
    // the heading query's parameter is set before the duties query's
    obowiazki.queries = {{QStringLiteral("SQLRaportUstalObowQ2"), QStringLiteral("DBXQuery2"), wydzial},
                         {QStringLiteral("SQLRaportUstalObowQ1"), QStringLiteral("DBXQuery1"), wydzialRokSemestr}};
    obowiazki.available = true;
    reports << obowiazki;
    reports << define("zzwr", "Uruchom raport", "frxReportZZWR", "ZZWR-2");
    reports << define("ankietyzacja", "Uruchom raport", "frxReportAnkietyzacja", "ankietyzacja");
    return reports;
}

} // namespace

const QList<ReportDefinition>& ReportCatalog::all()
{
    // Initialised once, even if several threads make the first call together.
    static const QList<ReportDefinition> reports = makeCatalog();
    return reports;
}

const ReportDefinition* ReportCatalog::find(const QString& key)
{
    // Compares keys exactly, including case, and returns the first match, so a second report with
    // the same key could never be reached. The pointer goes into the static list; callers must not
    // delete it.
    for (const ReportDefinition& d : all()) {
        if (d.key == key)
            return &d;
    }
    return nullptr;
}
