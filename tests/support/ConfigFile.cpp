/*
 * Builds database settings files for tests; the settings overload formats its text and passes it
 * to the text overload, which does the writing.
 */
#include "support/ConfigFile.h"

#include <QFile>

bool writeConfigFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Done while the file is still empty, so a password is not written under wider default
    // permissions.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file.write(text.toUtf8()) >= 0;
}

bool writeConfigFile(const QString& path, const ConnectionSettings& s)
{
    return writeConfigFile(path, QStringLiteral("[database]\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\npassword=%5\n")
                                     .arg(s.host)
                                     .arg(s.port)
                                     .arg(s.database, s.user, s.password));
}
