#include "reports/batch/FontListWarmUp.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <system_error>

FontListWarmUp::FontListWarmUp()
{
    // fonts exist only under a GUI application (a caller without one draws no pages)
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    try {
        reader_ = std::thread([] { QFontDatabase::families(); });
    } catch (const std::system_error&) {
        // no thread to spare: the layout reads the list itself, as it would anyway
    }
}

FontListWarmUp::~FontListWarmUp()
{
    if (reader_.joinable())
        reader_.join();
}
