#pragma once

#include <QList>
#include <QString>

// One database server of the configuration's host list.
struct ServerAddress {
    QString host;
    int port = 3306;
    // "db1.example.edu:3307", "[2001:db8::1]:3306": what messages and the status bar show.
    QString text() const;
    bool operator==(const ServerAddress&) const = default;
};

// The configuration's `host` may name several servers of one cluster,
// separated by commas and tried in order: `db1,db2:3307,[2001:db8::1]:3308`.
// A server without its own port gets `defaultPort`. An IPv6 address with a
// port is written in brackets; a bare one takes the default port.
// Returns the list, or an empty one with `error` saying (in Polish) which
// entry is wrong.
QList<ServerAddress> parseServerList(const QString& hosts, int defaultPort, QString* error = nullptr);
