#pragma once

#include "data/ConnectionSettings.h"

#include <QString>

// The INI file holding the connection settings, section [database]:
// host, port, socket, database, user, password, charset, read_timeout,
// compression, ssl, ssl_ca, ssl_cert, ssl_key. Host (or socket) and password
// must be given; each key once, each value valid for its key. Section
// [reports] holds templates, the absolute path of an existing folder with
// the faculty's own report templates.
class ConnectionSettingsFile {
public:
    // $ZEP3_CONFIG when set, else zep3.ini in the working directory, else
    // zep3/zep3.ini in the user's configuration directory. Throws
    // ConfigurationError when none of them exists.
    static QString locate();

    // Reads and checks the file (a regular file of at most 64 KiB that only
    // its owner may read); throws ConfigurationError.
    static ConnectionSettings load(const QString& path);

    // Reads settings from INI text (for the file's contents); throws
    // ConfigurationError naming `path` in its messages.
    static ConnectionSettings parse(const QByteArray& text, const QString& path);
};
