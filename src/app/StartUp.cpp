#include "app/StartUp.h"

#include "common/ConfigurationError.h"
#include "common/ConnectionSettingsFile.h"
#include "common/ErrorText.h"
#include "common/MessageBoxes.h"
#include "app/TFormLogin.h"
#include "data/TZEPMainDataModule.h"

#include <QApplication>
#include <QFont>

#include <memory>


void StartUp::initialiseToolkit(QApplication& app)
{
    // The application name captions the plain message boxes. No display name
    // is set: on X11 Qt would append it to every window title.
    app.setApplicationName(QStringLiteral("ZEP3"));
    // Tahoma is not on Linux desktops; the metric-compatible fonts stand in.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    app.setFont(QFont(QStringLiteral("Tahoma"), 8));
}

int StartUp::run(QApplication& app)
{
    initialiseToolkit(app);
    try {
        const ConnectionSettings settings = ConnectionSettingsFile::load(ConnectionSettingsFile::locate());
        TZEPMainDataModule dataModule(settings);
        TFormLogin login;
        login.show();
        app.exec();
    } catch (const std::exception& e) {
        MessageBoxes::current().error(nullptr, errorText(e));
    } catch (...) {
        MessageBoxes::current().error(nullptr, QString());
    }
    return 0;
}
