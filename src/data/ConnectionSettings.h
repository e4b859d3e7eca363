#pragma once

#include <QString>

// Settings of the one database connection the program works through.
// Host (or socket) and password have no built-in value: they always come
// from the configuration file.
struct ConnectionSettings {
    QString host;
    int port = 3306;
    QString socket;
    QString database = QStringLiteral("zep3");
    QString user = QStringLiteral("zep");
    QString password;
    // utf8mb4 holds every character; MariaDB's "utf8" has only three bytes
    // per character and loses emoji and mathematical letters.
    QString charset = QStringLiteral("utf8mb4");
    // Seconds a read or write on the link may wait for the server before
    // the statement fails; above the server's lock wait (50 s by default).
    int readTimeout = 120;
    bool compression = false;
    bool ssl = false;
    QString sslCa;
    QString sslCert;
    QString sslKey;
    // Not a connection setting, but read from the same file ([reports]
    // templates=): the folder of the faculty's own report templates, looked
    // in before the installed ones; empty when none is configured.
    QString templates;
};
