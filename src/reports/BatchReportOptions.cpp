/*
 * Turns the batch tool's command line into a BatchReportOptions value, or throws
 * std::invalid_argument with a message in Polish. The parse loop walks the arguments once, storing
 * each option and checking single values as they arrive. The checks that need the whole line, such
 * as the required options and the output extensions, come after the loop, and a help request skips
 * them. Report names are stored as given and not looked up here.
 */
#include "reports/BatchReportOptions.h"

#include <QSet>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& message) { throw std::invalid_argument(message.toStdString()); }

// toInt refuses the whole text unless it is a number that fits an int, so an empty value, "12a"
// and "2147483648" all end in fail. Both texts go into one arg call, so a typed "%1" is not
// mistaken for a placeholder.
int number(const QString& option, const QString& value)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok)
        fail(QStringLiteral("%1 wymaga liczby całkowitej, podano „%2”.").arg(option, value));
    return n;
}

} // namespace

// The year range and report names are typed into this text, while parse checks the year against
// minYear and maxYear. A change to either bound has to be carried over here by hand.
QString BatchReportOptions::usage()
{
    return QStringLiteral(
        "Użycie: zep3-report --config PLIK --login LOGIN --password-stdin --year ROK --semester 0|1\n"
        "                   --report RAPORT [--for-faculty ID] [--person ID]\n"
        "                   [--output PLIK.pdf] [--output PLIK.xlsx] [--data-json PLIK] [--timings]\n"
        "\n"
        "Wykonuje raport tak jak okno programu, bez okien. Hasło jest czytane z pierwszego\n"
        "wiersza standardowego wejścia. Format pliku wynika z jego rozszerzenia; --output\n"
        "można podać kilka razy, inne opcje raz. --data-json zapisuje dane raportu tak, jak zwróciły\n"
        "je zapytania (--data-json - na standardowe wyjście). --timings wypisuje na standardowe\n"
        "wyjście błędów czasy logowania, zapytań, układu stron, PDF i XLSX. ROK: od 1900 do 2200.\n"
        "\n"
        "RAPORT: czesc-a, czesc-b, czesc-d, wykaz-osob, polecenie-wyplaty, zzwr, ankietyzacja,\n"
        "        osobowy (--person dla jednej osoby), rmw i zajecia-zlecane (z --for-faculty),\n"
        "        ustalenie-obowiazkow, sprawdz-pokrycie.\n"
        "\n"
        "Kody wyjścia: 0 gotowe; 2 błędne wywołanie; 3 logowanie odrzucone lub raport niedostępny\n"
        "dla roli użytkownika; 4 brak wymaganego wyboru; 5 błąd bazy danych; 6 błąd szablonu;\n"
        "1 inny błąd.\n");
}

BatchReportOptions BatchReportOptions::parse(const QStringList& arguments)
{
    BatchReportOptions o;
    bool passwordFromStdin = false;
    bool haveYear = false, haveSemester = false;
    QSet<QString> seen;
    // Index 0 is the program's own name, so options start at 1.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // a repeated option would silently override the first; only outputs add up
        if (a.startsWith(QLatin1String("-")) && a != QLatin1String("--output") && seen.contains(a))
            fail(QStringLiteral("Opcję %1 podano więcej niż raz.").arg(a));
        seen.insert(a);
        // Advances the loop's own index, so call it once per option: with --year at index 1, it
        // returns index 2 and the loop goes on at 3. The value is taken as it stands even when it
        // begins with a dash, which "--data-json -" relies on.
        const auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                fail(QStringLiteral("%1 wymaga wartości.").arg(a));
            return arguments[++i];
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            o.help = true;
        else if (a == QLatin1String("--config"))
            o.config = value();
        else if (a == QLatin1String("--login"))
            o.login = value();
        else if (a == QLatin1String("--password-stdin"))
            passwordFromStdin = true;
        else if (a == QLatin1String("--year")) {
            o.year = number(a, value());
            // A flag records that the option was given, because the number cannot: semester 0 is a
            // valid choice, not a missing one.
            haveYear = true;
            if (o.year < minYear || o.year > maxYear)
                fail(QStringLiteral("--year przyjmuje rok od %1 do %2, podano %3.").arg(minYear).arg(maxYear).arg(o.year));
        } else if (a == QLatin1String("--semester")) {
            o.semester = number(a, value());
            haveSemester = true;
            if (o.semester != 0 && o.semester != 1)
                fail(QStringLiteral("--semester przyjmuje 0 (zimowy) albo 1 (letni)."));
        } else if (a == QLatin1String("--report"))
            o.report = value();
        else if (a == QLatin1String("--for-faculty"))
            o.forFaculty = number(a, value());
        else if (a == QLatin1String("--person"))
            o.person = number(a, value());
        else if (a == QLatin1String("--output"))
            o.outputs << value();
        else if (a == QLatin1String("--data-json"))
            o.dataJson = value();
        else if (a == QLatin1String("--timings"))
            o.timings = true;
        else
            fail(QStringLiteral("Nieznana opcja „%1”.").arg(a));
    }
    // Help waives the required options, but only after the loop, so an unknown or repeated option
    // beside --help still fails.
    if (o.help)
        return o;
    // An option given with an empty value counts as missing here.
    if (o.config.isEmpty() || o.login.isEmpty() || !passwordFromStdin || !haveYear || !haveSemester
        || o.report.isEmpty())
        fail(QStringLiteral("Wymagane są --config, --login, --password-stdin, --year, --semester i --report."));
    for (const QString& out : o.outputs) {
        // Only the lowercased copy is tested, so "Raport.PDF" passes and keeps its spelling in
        // outputs.
        const QString lower = out.toLower();
        if (out == QLatin1String("-"))
            fail(QStringLiteral("--output zapisuje tylko do pliku .pdf albo .xlsx, nie na standardowe wyjście."));
        if (!lower.endsWith(QLatin1String(".pdf")) && !lower.endsWith(QLatin1String(".xlsx")))
            fail(QStringLiteral("Plik wyjściowy „%1” musi mieć rozszerzenie .pdf albo .xlsx.").arg(out));
    }
    return o;
}
