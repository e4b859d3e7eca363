#pragma once

#include "reports/engine/expr/Value.h"

#include <QLocale>
#include <QString>

namespace zep3::reports {

// The display format of an object, as designs write it: "%2.2f" (fixed
// decimals), "%2.2n" (fixed decimals, thousands separated), "%g" (general),
// "%d", or a date pattern such as "yyyy-mm-dd -  hh:mm:ss" (mm after hh is
// minutes). Numbers use the locale's decimal and group separators.
class DisplayFormat {
public:
    enum class Kind { None, Fixed, Grouped, General, Integer, DateTime };

    static constexpr int maxWidth = 100;
    static constexpr int maxPrecision = 20;

    DisplayFormat() = default;
    // nullopt-free: an unreadable format throws SyntaxError at offset 0
    static DisplayFormat parse(const QString& text);

    Kind kind() const { return m_kind; }
    QString format(const Value& v, const QLocale& locale) const;
    // the spreadsheet number format matching this display format
    QString spreadsheetFormat(const Value& v) const;
    // plain text of a value with no format of its own
    static QString plain(const Value& v, const QLocale& locale);

private:
    Kind m_kind = Kind::None;
    int m_width = 0;
    int m_precision = -1;
    QString m_datePattern; // Qt pattern
};

} // namespace zep3::reports
