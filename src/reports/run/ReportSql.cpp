#include "reports/run/ReportSql.h"

#include "reports/run/ReportDefinitionError.h"

#include <QFile>
#include <QStringList>

// Resources of a static library must be registered by hand (outside any
// namespace, as the macro declares a global function).
static void registerReportSqlResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(reports);
        return true;
    }();
    (void)done;
}

namespace {

const QString includeMarker = QStringLiteral("@include");

// The fragment a line includes, or nothing for any other line. A line is an
// include when, after blanks, it is a "--" comment whose first word is
// @include; the rest of the comment is the fragment's name.
std::optional<QString> includedName(QStringView line)
{
    line = line.trimmed();
    if (!line.startsWith(u"--"))
        return std::nullopt;
    QStringView rest = line.mid(2).trimmed();
    if (!rest.startsWith(includeMarker))
        return std::nullopt;
    rest = rest.mid(includeMarker.size());
    if (!rest.isEmpty() && !rest.front().isSpace())
        return std::nullopt; // a word such as "@included" is only a comment
    return rest.trimmed().toString();
}

// A resource's base name: a letter, then letters, digits and underscores,
// so an include can never point outside the reports' SQL folder.
bool isPlainName(const QString& name)
{
    if (name.isEmpty() || !(name.front().isLetter() && name.front().unicode() < 128))
        return false;
    for (QChar c : name)
        if (c.unicode() >= 128 || !(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

// " (przez A → B)" for an include inside an included text, else nothing.
QString through(const QStringList& chain)
{
    return chain.size() > 1 ? QStringLiteral(" (przez %1)").arg(chain.mid(1).join(u" → ")) : QString();
}

QString expandIn(QStringList& chain, const QString& text, const ReportSql::Fragments& fragments)
{
    QString out;
    out.reserve(text.size());
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += u'\n';
        const std::optional<QString> name = includedName(lines[i]);
        if (!name) {
            out += lines[i];
            continue;
        }
        if (!isPlainName(*name))
            throw ReportDefinitionError(QStringLiteral("Zapytanie %1 dołącza tekst o niepoprawnej nazwie „%2”%3.")
                                            .arg(chain.front(), *name, through(chain)));
        if (chain.contains(*name))
            throw ReportDefinitionError(QStringLiteral("Zapytanie %1 dołącza tekst %2 cyklicznie: %3.")
                                            .arg(chain.front(), *name, (QStringList(chain) << *name).join(u" → ")));
        const std::optional<QString> fragment = fragments(*name);
        if (!fragment)
            throw ReportDefinitionError(QStringLiteral("Zapytanie %1 dołącza tekst %2, którego nie ma w programie%3.")
                                            .arg(chain.front(), *name, through(chain)));
        chain << *name;
        QString expanded = expandIn(chain, *fragment, fragments);
        chain.removeLast();
        // the fragment takes the include's line (as it stands: a line break
        // inside a quoted text must not change), its own last line break dropped
        if (expanded.endsWith(u'\n'))
            expanded.chop(1);
        out += expanded;
    }
    return out;
}

// A resource's text as stored, includes not expanded.
std::optional<QString> resourceText(const QString& name)
{
    registerReportSqlResources();
    QFile file(QStringLiteral(":/reports/sql/") + name + QStringLiteral(".sql"));
    if (!isPlainName(name) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString ReportSql::expand(const QString& name, const QString& text, const Fragments& fragments)
{
    QStringList chain{name};
    return expandIn(chain, text, fragments);
}

std::optional<QString> ReportSql::load(const QString& name)
{
    const std::optional<QString> text = resourceText(name);
    if (!text)
        return std::nullopt;
    return expand(name, *text, &resourceText);
}
