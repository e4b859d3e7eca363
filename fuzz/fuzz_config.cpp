// The connection settings file over arbitrary contents: settings that can
// only reach the configured server, or a ConfigurationError whose text does
// not depend on the password.
#include "FuzzSupport.h"

#include "data/HostName.h"
#include "login/ConfigurationError.h"
#include "login/ConnectionSettingsFile.h"

#include <QRegularExpression>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startApplication(false);
    return 0;
}

namespace {

// the error's text for these contents, empty when they are accepted
QString errorOf(const QByteArray& bytes)
{
    try {
        ConnectionSettingsFile::parse(bytes, QStringLiteral("/etc/zep3.ini"));
    } catch (const ConfigurationError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    try {
        const ConnectionSettings s = ConnectionSettingsFile::parse(bytes, QStringLiteral("/etc/zep3.ini"));
        if (s.socket.isEmpty() ? !isValidHostName(s.host) : !s.socket.startsWith(u'/'))
            std::abort();
        // these end up in the driver's ";"-separated option list
        for (const QString* v : {&s.socket, &s.sslCa, &s.sslCert, &s.sslKey})
            if (v->contains(u';'))
                std::abort();
        if (s.port < 1 || s.port > 65535 || s.readTimeout < 1)
            std::abort();
    } catch (const ConfigurationError& e) {
        // The same file with another password of the same length must give
        // the same message: else the message shows the password.
        static const QRegularExpression passwordLine(QStringLiteral("(?m)^\\s*password\\s*=\\s*([A-Za-z0-9]{8,})\\s*$"));
        const auto m = passwordLine.match(QString::fromLatin1(bytes));
        const QByteArray password = m.captured(1).toLatin1();
        if (m.hasMatch() && bytes.count(password) == 1) {
            QByteArray other = bytes;
            other.replace(bytes.indexOf(password), password.size(), QByteArray(password.size(), 'Q'));
            if (errorOf(other) != QString::fromUtf8(e.what()))
                std::abort();
        }
    }
    return 0;
}
