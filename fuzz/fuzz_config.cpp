// The connection settings file over arbitrary contents: settings that can
// only reach the configured server, or a ConfigurationError that never
// shows the password.
#include "FuzzSupport.h"

#include "common/ConfigurationError.h"
#include "common/ConnectionSettingsFile.h"
#include "data/HostName.h"

#include <QRegularExpression>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startApplication(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    // a password long enough to recognise, appearing nowhere else in the file
    static const QRegularExpression passwordLine(QStringLiteral("(?m)^\\s*password\\s*=\\s*(\\S{8,})\\s*$"));
    const QString text = QString::fromUtf8(bytes);
    const auto m = passwordLine.match(text);
    const QString password = m.hasMatch() && text.count(m.captured(1)) == 1 ? m.captured(1) : QString();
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
        if (!password.isEmpty() && QString::fromUtf8(e.what()).contains(password))
            std::abort();
    }
    return 0;
}
