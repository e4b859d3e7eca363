// Linked into every test program: the program's per-user settings (window
// sizes, splitter positions) go to a folder of the test run's own, never to
// the developer's, and are removed when the test program ends.

#include <QSettings>
#include <QTemporaryDir>

namespace {

struct IsolatedSettings {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/zep3-test-settings-XXXXXX")};
    IsolatedSettings()
    {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, dir.path());
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
};

const IsolatedSettings isolatedSettings;

} // namespace
