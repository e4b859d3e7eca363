#include "data/RefusalText.h"

#include "data/DatabaseError.h"

#include <QRegularExpression>

namespace {

// The column a server message names: "... for column 'nazwa' at row 1",
// "Column 'kod' cannot be null", "... FOREIGN KEY (`idZaklad`) ...".
QString columnNamed(const QString& server)
{
    // The name may be qualified: `db`.`table`.`column`; the last part counts.
    static const QRegularExpression quotedColumn(QStringLiteral("[Cc]olumn ((?:[`'][^`']+[`']\\.?)+)"));
    static const QRegularExpression foreignKey(QStringLiteral("FOREIGN KEY \\(`([^`]+)`\\)"));
    for (const QRegularExpression* re : {&quotedColumn, &foreignKey}) {
        const QRegularExpressionMatch m = re->match(server);
        if (m.hasMatch()) {
            QString name = m.captured(1);
            name.remove(u'`').remove(u'\'');
            return name.section(u'.', -1);
        }
    }
    return {};
}

QString captionOf(const QString& column, const QList<FieldDef>& fields)
{
    for (const FieldDef& f : fields) {
        if (f.name.compare(column, Qt::CaseInsensitive) == 0)
            return f.displayName();
    }
    return column;
}

} // namespace

QString refusalText(const DatabaseError& error, const QList<FieldDef>& fields)
{
    const QString server = error.message();
    const QString column = columnNamed(server);
    const QString field = column.isEmpty() ? QString() : captionOf(column, fields);
    QString polish;
    switch (error.nativeCode()) {
    case 1406: // data too long
        polish = QStringLiteral("Tekst w polu „%1” jest za długi. Skróć go i zapisz ponownie.").arg(field);
        break;
    case 1264: // out of range
        polish = QStringLiteral("Liczba w polu „%1” jest poza dozwolonym zakresem. Popraw ją i zapisz ponownie.")
                     .arg(field);
        break;
    case 1265: // data truncated
    case 1366: // incorrect string or number value
        polish = QStringLiteral("Pole „%1” zawiera wartość lub znaki, których baza danych nie przyjmuje. "
                                "Popraw je i zapisz ponownie.").arg(field);
        break;
    case 1048: // cannot be null
        polish = QStringLiteral("Pole „%1” musi mieć wartość. Uzupełnij je i zapisz ponownie.").arg(field);
        break;
    case 1062: // duplicate key
        polish = QStringLiteral("Taki wpis już istnieje w bazie danych. Popraw dane tak, by się nie powtarzały, "
                                "i zapisz ponownie.");
        break;
    case 1451: // a row others refer to
        polish = QStringLiteral("Tego wpisu nie można usunąć ani zmienić: odwołują się do niego inne dane. "
                                "Najpierw usuń lub zmień te dane.");
        break;
    case 1452: // a reference to nothing
        polish = field.isEmpty()
                     ? QStringLiteral("Wybrana wartość nie istnieje w bazie danych. Wybierz inną i zapisz ponownie.")
                     : QStringLiteral("Wartość wybrana w polu „%1” nie istnieje w bazie danych. Wybierz inną i "
                                      "zapisz ponownie.").arg(field);
        break;
    case 1205: // lock wait timeout
        polish = QStringLiteral("Zapis czekał zbyt długo na dane zablokowane przez innego użytkownika. Nic nie "
                                "zapisano, Twoje zmiany czekają: zapisz ponownie za chwilę.");
        break;
    case 1213: // deadlock
        polish = QStringLiteral("Zapis zderzył się z jednoczesnym zapisem innego użytkownika i został wycofany. Nic "
                                "nie zapisano, Twoje zmiany czekają: zapisz ponownie.");
        break;
    default:
        // Our own messages (row not found, unknown outcome) are Polish already.
        if (error.nativeCode() == 0 || dynamic_cast<const CommitOutcomeUnknown*>(&error))
            return server;
        // Lost before the commit: the server rolls the transaction back.
        if (error.isLinkLost())
            polish = QStringLiteral("Połączenie z serwerem bazy danych zostało przerwane w trakcie zapisu. Nic nie "
                                    "zapisano, Twoje zmiany czekają: zapisz ponownie, gdy serwer będzie dostępny.");
        else
            polish = QStringLiteral("Baza danych odmówiła zapisu tej zmiany.");
    }
    if (column.isEmpty() && polish.contains(QStringLiteral("„”")))
        polish.replace(QStringLiteral("„”"), QStringLiteral("tego wpisu"));
    return polish + u'\n' + server;
}
