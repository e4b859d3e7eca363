#include "app/StartUp.h"

#include "app/TFormLogin.h"
#include "common/ErrorText.h"
#include "common/MessageBoxes.h"
#include "data/TZEPMainDataModule.h"
#include "login/ConfigurationError.h"
#include "login/ConnectionSettingsFile.h"
#include "reports/run/TemplateLocation.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>


void StartUp::initialiseToolkit(QApplication& app)
{
    // The application name captions the plain message boxes. No display name
    // is set: on X11 Qt would append it to every window title.
    app.setApplicationName(QStringLiteral("ZEP3"));
    // The icon of every window, and the desktop entry the windows belong to
    // (the taskbar shows the entry's name and icon).
    Q_INIT_RESOURCE(app);
    QIcon icon(QStringLiteral(":/resources/zep3-256.png"));
    icon.addFile(QStringLiteral(":/resources/zep3-48.png"));
    app.setWindowIcon(icon);
    app.setDesktopFileName(QStringLiteral("zep3"));
    // Tahoma is not on Linux desktops. Liberation Sans (Arial's widths) is
    // close to its widths, so the windows laid out for it keep their texts
    // whole; DejaVu Sans, a good deal wider, only where Liberation is missing.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    app.setFont(QFont(QStringLiteral("Tahoma"), 8));

    // A Polish program whatever the machine's locale: numbers with the
    // decimal comma and the space between thousands, Qt's own buttons and
    // dialogs (message boxes, file, print and page set-up) in Polish.
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    QLocale::setDefault(polish);
    if (!app.findChild<QTranslator*>(QStringLiteral("QtPolish"))) {
        auto* translator = new QTranslator(&app);
        translator->setObjectName(QStringLiteral("QtPolish"));
        if (translator->load(polish, QStringLiteral("qt"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            app.installTranslator(translator);
        else
            delete translator; // without the translations package Qt's texts stay English
    }
}

int StartUp::run(QApplication& app)
{
    initialiseToolkit(app);
    try {
        const ConnectionSettings settings = ConnectionSettingsFile::load(ConnectionSettingsFile::locate());
        TemplateLocation::configure(settings.templates);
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
