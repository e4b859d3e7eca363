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
    QString charset = QStringLiteral("utf8");
    bool compression = false;
    bool ssl = false;
    QString sslCa;
    QString sslCert;
    QString sslKey;
};
