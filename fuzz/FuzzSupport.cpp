/*
 * Sets up the Qt application object for a fuzz process and splits raw input bytes into argument
 * texts.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>

namespace fuzzsupport {

void startApplication(bool withFonts)
{
    if (QCoreApplication::instance())
        return;
    // Qt keeps references to these, so they must outlive this call.
    static int argc = 1;
    static char name[] = "zep3-fuzz";
    static char* argv[] = {name, nullptr};
    if (withFonts) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        new QGuiApplication(argc, argv);
    } else {
        new QCoreApplication(argc, argv);
    }
}

QStringList arguments(const uint8_t* data, size_t size)
{
    QStringList out;
    // Empty input still gives one empty text.
    for (const QByteArray& part : bytes(data, size).split('\0'))
        out << QString::fromUtf8(part);
    return out;
}

} // namespace fuzzsupport
