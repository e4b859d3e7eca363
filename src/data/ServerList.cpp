/*
 * Turns the configured host list into host and port pairs and back into display text. Parsing
 * stops at the first wrong entry and returns an empty list, so a caller never gets part of a list.
 */
#include "data/ServerList.h"

#include "data/HostName.h"

#include <QRegularExpression>

QString ServerAddress::text() const
{
    // Brackets keep the colons of an IPv6 address apart from the one before the port.
    const QString shown = host.contains(u':') ? u'[' + host + u']' : host;
    return shown + u':' + QString::number(port);
}

namespace {

// The port after a host, or -1 when it is not a number from 1 to 65535.
int portOf(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    // At most five digits, so toInt cannot overflow; "0", "70000" and an empty text all give -1.
    if (!digits.match(text).hasMatch())
        return -1;
    const int port = text.toInt();
    return port >= 1 && port <= 65535 ? port : -1;
}

} // namespace

QList<ServerAddress> parseServerList(const QString& hosts, int defaultPort, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QList<ServerAddress>();
    };
    QList<ServerAddress> servers;
    const QStringList entries = hosts.split(u',');
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            return fail(entries.size() > 1 ? QStringLiteral("pusta pozycja na liście serwerów")
                                           : QStringLiteral("brak nazwy serwera"));
        ServerAddress server{entry, defaultPort};
        if (entry.startsWith(u'[')) {
            // For "[::1]:3307" the bracket closes at 4, so the host is the 3 characters "::1" and
            // the rest is ":3307".
            const qsizetype close = entry.indexOf(u']');
            if (close < 0)
                return fail(QStringLiteral("niedomknięty nawias w „%1”").arg(entry));
            server.host = entry.mid(1, close - 1);
            const QString rest = entry.mid(close + 1);
            if (!rest.isEmpty()) {
                if (!rest.startsWith(u':') || (server.port = portOf(rest.mid(1))) < 0)
                    return fail(QStringLiteral("nieprawidłowy port w „%1”").arg(entry));
            }
            if (!server.host.contains(u':') || !isValidHostName(server.host))
                return fail(QStringLiteral("„%1” nie jest adresem IPv6").arg(entry));
        } else if (entry.count(u':') == 1) {
            // Exactly one colon means host:port. With none, or with several as in a bare IPv6
            // address, the whole entry stays the host with defaultPort.
            const qsizetype colon = entry.indexOf(u':');
            server.host = entry.left(colon);
            if ((server.port = portOf(entry.mid(colon + 1))) < 0)
                return fail(QStringLiteral("nieprawidłowy port w „%1” (oczekiwano liczby od 1 do 65535)").arg(entry));
        }
        if (!isValidHostName(server.host))
            return fail(QStringLiteral("„%1” nie jest nazwą hosta, adresem IPv4 ani IPv6").arg(entry));
        servers << server;
    }
    if (error)
        error->clear();
    return servers;
}
