/*
 * Turns the batch tool's argument list into a BatchReportOptions, or throws std::invalid_argument
 * with a message that BatchReport::run prints above the usage text. One pass over the arguments
 * checks each option and its value as they come; the checks that need the whole command line
 * follow it. Whether the report exists, and whether it needs a faculty, is left to
 * BatchReport::run, which looks the report up in the catalog.
 */
#include "reports/batch/BatchReportOptions.h"

#include <QSet>

#include <stdexcept>

namespace {

// toStdString encodes as UTF-8 and BatchReport::run decodes what() with fromUtf8, so Polish
// letters survive the trip. Being noreturn, it lets callers go on after a failed check without a
// return of their own.
[[noreturn]] void fail(const QString& message) { throw std::invalid_argument(message.toStdString()); }

// Takes a whole decimal int: “2026” gives 2026, while an empty value, “12a” or a number too large
// for int leaves ok false and ends in fail. Negative numbers pass, so a range is the caller's to
// check.
int number(const QString& option, const QString& value)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok)
        fail(QStringLiteral("%1 wymaga liczby całkowitej, podano „%2”.").arg(option, value));
    return n;
}

} // namespace

// The year limits, report keys and exit codes are written out by hand, so a change to minYear,
// maxYear, the catalog or BatchReport::ExitCode has to be repeated in this text.
QString BatchReportOptions::usage()
{
    // Every option, report key and exit code; the manual page zep3-report(1)
    // says the same at more length.
    return QStringLiteral(
        "Użycie: zep3-report --config PLIK --login LOGIN --password-stdin\n"
        "                   --year ROK --semester 0|1 --report RAPORT\n"
        "                   [--for-faculty ID] [--person ID] [--output PLIK.pdf]\n"
        "                   [--output PLIK.xlsx] [--data-json PLIK|-] [--timings]\n"
        "       zep3-report --help\n"
        "\n"
        "Wykonuje raport tak jak okno programu, bez okien: loguje się kontem programu,\n"
        "sprawdza jego uprawnienia i zapisuje raport do plików.\n"
        "\n"
        "Opcje (każdą podaje się raz, tylko --output można powtórzyć):\n"
        "  --config PLIK       plik ustawień połączenia z bazą (zep3.ini, prawa 0600)\n"
        "  --login LOGIN       login konta programu (wiersz tabeli users)\n"
        "  --password-stdin    hasło jest pierwszym wierszem standardowego wejścia\n"
        "                      (nigdy w wierszu poleceń); opcja wymagana\n"
        "  --year ROK          rok akademicki, jego pierwszy rok kalendarzowy\n"
        "                      (2026 = 2026/2027), od 1900 do 2200\n"
        "  --semester 0|1      semestr: 0 zimowy, 1 letni\n"
        "  --report RAPORT     raport do wykonania, jeden z kluczy poniżej\n"
        "  --for-faculty ID    wydział (idWydzial), dla którego liczone jest\n"
        "                      rozliczenie; wymagane przez rmw i zajecia-zlecane\n"
        "  --person ID         jedna osoba (idOsoba) w raporcie osobowym;\n"
        "                      bez tej opcji: wszystkie osoby wydziału\n"
        "  --output PLIK       plik wyniku, format z rozszerzenia: .pdf albo .xlsx;\n"
        "                      istniejący plik zastępuje dopiero gotowy wynik\n"
        "  --data-json PLIK    zapisuje dane raportu (wiersze zapytań, zmienne)\n"
        "                      jako JSON; - oznacza standardowe wyjście\n"
        "  --timings           na końcu wypisuje na standardowe wyjście błędów czasy\n"
        "                      logowania, zapytań, układu stron, PDF i XLSX (ms)\n"
        "  --help, -h          pokazuje ten opis i kończy\n"
        "\n"
        "Raporty (RAPORT):\n"
        "  czesc-a               część A sprawozdania z wykonania zadań dydaktycznych\n"
        "  czesc-b               część B sprawozdania\n"
        "  czesc-d               część D sprawozdania\n"
        "  wykaz-osob            wykaz osób (umowy cywilnoprawne)\n"
        "  polecenie-wyplaty     polecenie wypłaty za godziny ponadwymiarowe\n"
        "  zzwr                  zestawienie zbiorcze dla wydziału realizującego\n"
        "  ankietyzacja          wykaz zajęć podlegających ankietyzacji\n"
        "  osobowy               raport osobowy (z --person dla jednej osoby)\n"
        "  rmw                   rozliczenie międzywydziałowe (wymaga --for-faculty)\n"
        "  zajecia-zlecane       rozliczenie zajęć zlecanych (wymaga --for-faculty)\n"
        "  ustalenie-obowiazkow  ustalenie obowiązków dydaktycznych\n"
        "  sprawdz-pokrycie      pokrycie godzin planowanych przydziałami; jedyny\n"
        "                        raport dostępny dla użytkownika zakładu\n"
        "\n"
        "Szablon raportu jest czytany z folderu szablonów wydziału (klucz templates\n"
        "w sekcji [reports] pliku ustawień, a bez niego katalog reports/ w katalogu\n"
        "bieżącym), a gdy go tam nie ma, z szablonów zainstalowanych z programem.\n"
        "\n"
        "Kody wyjścia:\n"
        "  0  raport wykonany, pliki zapisane\n"
        "  1  inny błąd (np. pliku wyniku nie można zapisać, zły plik ustawień)\n"
        "  2  błędne wywołanie: nieznana lub powtórzona opcja, brak wymaganej\n"
        "     opcji, zła wartość, nieznany raport\n"
        "  3  logowanie odrzucone albo raport niedostępny dla roli użytkownika\n"
        "  4  brak wymaganego wyboru (--for-faculty)\n"
        "  5  błąd bazy danych\n"
        "  6  błąd szablonu raportu\n"
        "\n"
        "Przykład:\n"
        "  echo \"$HASLO\" | zep3-report --config zep3.ini --login dziekanat \\\n"
        "      --password-stdin --year 2026 --semester 0 --report sprawdz-pokrycie \\\n"
        "      --output pokrycie.pdf\n");
}

// Options may come in any order, and the first error throws, so the caller never gets a
// half-checked result. Only with --help may required options be missing from what is returned.
BatchReportOptions BatchReportOptions::parse(const QStringList& arguments)
{
    BatchReportOptions o;
    bool passwordFromStdin = false;
    // The default semester 0 is also a valid choice, so the value alone would not show that
    // --semester was left out; the flags do.
    bool haveYear = false, haveSemester = false;
    QSet<QString> seen;
    // Index 0 is the program's name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // a repeated option would silently override the first; only outputs add up
        if (a.startsWith(QLatin1String("-")) && a != QLatin1String("--output") && seen.contains(a))
            fail(QStringLiteral("Opcję %1 podano więcej niż raz.").arg(a));
        seen.insert(a);
        // Moves i onto the argument after the option, so the loop's own ++i lands on the next
        // option: with --year at 3, value() returns arguments[4] and the loop goes on at 5.
        // Whatever follows is taken, even with a leading dash, which is how “-” reaches
        // --data-json. The reference a was bound before the move, so messages still name the
        // option.
        const auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                fail(QStringLiteral("%1 wymaga wartości.").arg(a));
            return arguments[++i];
        };
        // Help is only noted here: the rest of the line is still parsed, and a bad option after it
        // still fails.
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
        else if (a == QLatin1String("--data-json")) {
            o.dataJson = value();
            // an empty name would write nothing and still end in success
            if (o.dataJson.isEmpty())
                fail(QStringLiteral("--data-json wymaga nazwy pliku albo „-” (standardowe wyjście)."));
        }
        else if (a == QLatin1String("--timings"))
            o.timings = true;
        else
            fail(QStringLiteral("Nieznana opcja „%1”.").arg(a));
    }
    // Comes before the check for required options, so that --help works alone.
    if (o.help)
        return o;
    // An empty --config, --login or --report counts as missing. passwordFromStdin is checked but
    // not stored: the password itself reaches BatchReport::run through readPassword.
    if (o.config.isEmpty() || o.login.isEmpty() || !passwordFromStdin || !haveYear || !haveSemester
        || o.report.isEmpty())
        fail(QStringLiteral("Wymagane są --config, --login, --password-stdin, --year, --semester i --report."));
    // Having no --output is accepted, for example with --data-json alone; BatchReport::run then
    // lays out no pages.
    for (const QString& out : o.outputs) {
        // Lower case serves the comparison only: “Wynik.PDF” passes and keeps its spelling.
        const QString lower = out.toLower();
        if (out == QLatin1String("-"))
            fail(QStringLiteral("--output zapisuje tylko do pliku .pdf albo .xlsx, nie na standardowe wyjście."));
        if (!lower.endsWith(QLatin1String(".pdf")) && !lower.endsWith(QLatin1String(".xlsx")))
            fail(QStringLiteral("Plik wyjściowy „%1” musi mieć rozszerzenie .pdf albo .xlsx.").arg(out));
    }
    return o;
}
