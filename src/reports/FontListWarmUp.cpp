#include "reports/FontListWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#include <system_error>

FontListWarmUp::FontListWarmUp()
{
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
