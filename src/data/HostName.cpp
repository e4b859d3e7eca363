/*
 * Checks that a text has the form of an IPv6 address, an IPv4 address or a host name, without
 * looking it up.
 */
#include "data/HostName.h"

#include <QRegularExpression>

#include <arpa/inet.h>

bool isValidHostName(const QString& host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    const QByteArray ascii = host.toLatin1();
    unsigned char address[16];
    if (host.contains(u':'))
        return host.size() < 46 && ::inet_pton(AF_INET6, ascii.constData(), address) == 1;
    static const QRegularExpression dotted(QStringLiteral("^[0-9.]+$"));
    if (dotted.match(host).hasMatch())
        return ::inet_pton(AF_INET, ascii.constData(), address) == 1;
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return name.match(host).hasMatch();
}
