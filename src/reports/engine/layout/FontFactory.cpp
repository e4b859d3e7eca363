/*
 * Turns text styles into QFonts that measure alike wherever they are used: kerning and hinting are
 * switched off, and the fallback families are registered before the first font is made.
 */
#include "reports/engine/layout/FontFactory.h"

namespace zep3::reports {

void FontFactory::installSubstitutions()
{
    // The static's initialiser runs once per process, so repeated calls do not add the same
    // substitutions again.
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        return true;
    }();
    Q_UNUSED(done);
}

QFont FontFactory::font(const TextStyle& style)
{
    installSubstitutions();
    QFont f(style.fontFamily);
    f.setPointSizeF(style.fontSize);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace zep3::reports
