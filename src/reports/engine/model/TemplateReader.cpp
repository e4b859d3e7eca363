/*
 * Turns the XML text of a template into a ReportTemplate, refusing with a ReportError that names
 * file, line and column whatever it does not know or accept. The text is parsed twice. The first
 * pass collects dataset aliases, variables, styles, data band names and the script; the second
 * builds pages, groups, bands and texts, compiling each expression against those names, so an
 * expression may refer to something declared further down. Both passes add to one template held by
 * the reader object, which also gathers side tables (field references, expression origins,
 * aggregate ids) that point into the finished tree. Reading from a file adds a size limit and a
 * strict UTF-8 check before the text reaches the XML parser.
 */
#include "reports/engine/model/TemplateReader.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/expr/SyntaxError.h"
#include "reports/engine/model/SourceLocator.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>

namespace zep3::reports {

namespace {

// A copy of a start tag that stays usable after the stream reader has moved on. tagEnd is the
// handle by which the locator later finds the tag, its attribute names and the characters of its
// values.
struct Element {
    QString name;
    QXmlStreamAttributes attributes;
    qint64 tagEnd = 0;

    bool has(const char* a) const { return attributes.hasAttribute(QLatin1String(a)); }
    // Empty both for a missing attribute and for one written empty; where the two mean different
    // things the caller asks has() first.
    QString value(const char* a) const { return attributes.value(QLatin1String(a)).toString(); }
};

// Counts nested children() calls, not kinds of element: an element met while 33 such calls are
// open is refused.
constexpr int maxElementDepth = 32;
constexpr double maxLength = 10000; // mm
// In bytes of the file, before decoding: 16777216.
constexpr qint64 maxTemplateBytes = 16 * 1024 * 1024;

// Shared by <style> and <text>, each adding its own extras. The attribute "style" is left out on
// purpose of this list: only <text> adds it, so one named style cannot refer to another and
// applyStyle goes at most one style deep.
const QStringList styleAttributes = {
    QStringLiteral("font"), QStringLiteral("size"), QStringLiteral("bold"), QStringLiteral("italic"),
    QStringLiteral("underline"), QStringLiteral("color"), QStringLiteral("fill"), QStringLiteral("frame"),
    QStringLiteral("frameWidth"), QStringLiteral("frameColor"), QStringLiteral("align"), QStringLiteral("valign"),
    QStringLiteral("wrap"), QStringLiteral("rotate")};

// The names an expression may use at a given place of the template.
class TemplateScope : public NameResolver {
public:
    // Keeps references to the template and the name set, so it must not outlive them; it is made
    // on the stack for one compilation. With properties true (a highlight's condition) the
    // expression may also use properties.
    TemplateScope(const ReportTemplate& t, const QSet<QString>& dataBands, bool properties)
        : m_template(t), m_dataBands(dataBands), m_properties(properties)
    {
    }
    bool isVariable(const QString& n) const override
    {
        // The map's keys are case-sensitive but expressions may spell a variable in any case,
        // hence a walk over the keys instead of a lookup.
        for (auto it = m_template.variables.begin(); it != m_template.variables.end(); ++it)
            if (it.key().compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    bool isAlias(const QString& n) const override { return m_template.aliasSlot(n) >= 0; }
    // Answers from the script stored by the first pass, so page expressions can be compiled only
    // after that pass has ended.
    int scriptFunction(const QString& n) const override { return m_template.script.functionIndex(n); }
    int scriptFunctionArity(int i) const override { return m_template.script.functionArity(i); }
    // The set holds lower-case names; whoever inserts must lower them too, or the band is never
    // found.
    bool isDataBand(const QString& n) const override { return m_dataBands.contains(n.toLower()); }
    bool allowsProperties() const override { return m_properties; }

private:
    const ReportTemplate& m_template;
    const QSet<QString>& m_dataBands;
    bool m_properties;
};

// The script is parsed before the pages, without function names of its own
// known to the outer scope (the script adds those itself).
class ScriptOuterScope : public NameResolver {
public:
    ScriptOuterScope(const ReportTemplate& t, const QSet<QString>& dataBands) : m_inner(t, dataBands, true) {}
    bool isVariable(const QString& n) const override { return m_inner.isVariable(n); }
    bool isAlias(const QString& n) const override { return m_inner.isAlias(n); }
    bool isDataBand(const QString& n) const override { return m_inner.isDataBand(n); }

private:
    TemplateScope m_inner;
};

// The state of a single read. Results gather in m_template as the passes go, and any fault leaves
// by exception, so a half-filled template never gets out.
class Reader {
public:
    // m_locator refers to the object m_text owns, which works because m_text is declared, and so
    // initialised, first.
    Reader(const QString& text, const QString& fileName)
        : m_text(std::make_shared<SourceLocator>(text)), m_locator(*m_text), m_file(fileName)
    {
    }

    ReportTemplate read()
    {
        // The order is fixed: the second pass resolves aliases, functions, handlers and styles
        // that the first has recorded.
        firstPass();
        secondPass();
        // The ids are handed out from 0 without gaps, so their number is also one more than the
        // highest id.
        m_template.aggregateCount = int(m_aggregateIds.size());
        // Sharing the locator keeps the file's text alive with the template, after this reader is
        // gone, for faults found while the report runs.
        m_template.locator = m_text;
        // Moves the template out, so a Reader can be used for one read only. Pointers noted to
        // bands stay good, since the bands live on the heap and only their owners move.
        return std::move(m_template);
    }

private:
    [[noreturn]] void fail(SourcePosition p, const QString& message) const
    {
        throw ReportError(m_file, p.line, p.column, message);
    }
    [[noreturn]] void failAt(const Element& e, const char* attribute, const QString& message) const
    {
        // Index 0 is the first character of the value, so the fault points into the quotes and not
        // at the attribute's name.
        fail(m_locator.inAttribute(e.tagEnd, QLatin1String(attribute), 0), message);
    }
    [[noreturn]] void failElement(const Element& e, const QString& message) const
    {
        fail(m_locator.ofElement(e.tagEnd), message);
    }
    [[noreturn]] void xmlError(const QXmlStreamReader& xml) const
    {
        // The stream reader counts lines from 1 but columns from 0; positions shown to the user
        // count both from 1.
        throw ReportError(m_file, int(xml.lineNumber()), int(xml.columnNumber()) + 1,
                          QStringLiteral("bad XML: %1").arg(xml.errorString()));
    }

    Element current(const QXmlStreamReader& xml) const
    {
        // Right only while the reader still stands on the start tag: the character offset is then
        // the place just after its closing bracket, and the next read moves it on.
        return {xml.name().toString(), xml.attributes(), xml.characterOffset()};
    }

    void checkAttributes(const Element& e, const QStringList& allowed) const
    {
        // Run before any value is used, so a misspelt attribute is reported instead of silently
        // leaving its default in force.
        for (const auto& a : e.attributes) {
            const QString n = a.name().toString();
            if (!allowed.contains(n))
                fail(m_locator.ofAttributeName(e.tagEnd, n), QStringLiteral("unknown attribute '%1' of <%2>").arg(n, e.name));
        }
    }

    // Walks the children of the element just read, calling back for each.
    void children(QXmlStreamReader& xml, const std::function<void(const Element&)>& onChild)
    {
        // bands within bands and groups within groups: far fewer in any
        // report, and reading them recurses
        struct Depth {
            int& d;
            // Steps the depth back on each way out of the walk, the return at the end tag
            // included.
            ~Depth() { --d; }
        } depth{++m_elementDepth};
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.hasError())
                xmlError(xml);
            // Taken for the parent's own end tag. That holds only if onChild has read its element
            // through to its end tag, by children(), noChildren() or skip(); a callback that did
            // not would end this walk too early.
            if (xml.isEndElement())
                return;
            // XML comments and white space match neither branch and are passed over.
            if (xml.isStartElement()) {
                // Checked before the callback, which is where the recursion would go one level
                // deeper.
                if (m_elementDepth > maxElementDepth)
                    failElement(current(xml), QStringLiteral("elements nest too deeply (more than %1 levels)").arg(maxElementDepth));
                onChild(current(xml));
            } else if (xml.isCharacters() && !xml.isWhitespace())
                fail(m_locator.at(xml.characterOffset() - xml.text().size()), QStringLiteral("unexpected text"));
        }
        // atEnd() is also true after an error, so the loop may stop for that reason without the
        // check inside it having run.
        if (xml.hasError())
            xmlError(xml);
    }

    void skip(QXmlStreamReader& xml)
    {
        // Leaves the reader on the element's end tag, as children() expects of its callbacks.
        xml.skipCurrentElement();
        if (xml.hasError())
            xmlError(xml);
    }

    void noChildren(QXmlStreamReader& xml, const Element&)
    {
        // Needed for an element without content too: walking its empty inside is what consumes its
        // end tag.
        children(xml, [&](const Element& c) { failElement(c, QStringLiteral("<%1> is not allowed here").arg(c.name)); });
    }

    // --- first pass: what every expression may refer to -------------------
    void firstPass()
    {
        QXmlStreamReader xml(m_locator.text());
        bool sawRoot = false;
        QString scriptText;
        qint64 scriptStart = 0;
        // A flat walk over start tags at whatever depth; whether an element stands where it may is
        // left to the second pass.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.hasError())
                xmlError(xml);
            if (!xml.isStartElement())
                continue;
            const Element e = current(xml);
            // Only the root's name matters here; its attributes are checked when the second pass
            // reads it again.
            if (!sawRoot) {
                sawRoot = true;
                if (e.name != u"report")
                    failElement(e, QStringLiteral("the root element must be <report>, not <%1>").arg(e.name));
                continue;
            }
            if (e.name == u"dataset") {
                checkAttributes(e, {QStringLiteral("alias")});
                if (e.value("alias").isEmpty())
                    failElement(e, QStringLiteral("<dataset> needs an alias"));
                // The lookup ignores case, so aliases "Orders" and "orders" count as the same one
                // declared twice.
                if (m_template.aliasSlot(e.value("alias")) >= 0)
                    failAt(e, "alias", QStringLiteral("dataset alias '%1' declared twice").arg(e.value("alias")));
                // The place in this list is the alias's slot, the number bands and cross-tables
                // keep, so entries must not be reordered or removed later.
                m_template.aliases.push_back({e.value("alias"), m_locator.inAttribute(e.tagEnd, QStringLiteral("alias"), 0)});
            } else if (e.name == u"variable") {
                checkAttributes(e, {QStringLiteral("name"), QStringLiteral("value")});
                if (e.value("name").isEmpty())
                    failElement(e, QStringLiteral("<variable> needs a name"));
                m_template.variables.insert(e.value("name"), typedValue(e.value("value")));
            } else if (e.name == u"style") {
                if (e.value("name").isEmpty())
                    failElement(e, QStringLiteral("<style> needs a name"));
                checkAttributes(e, styleAttributes + QStringList{QStringLiteral("name")});
                // Only attribute names have been checked so far. The values are parsed each time a
                // text uses the style, and since the element keeps its tagEnd, a bad value is then
                // reported in the <style> itself.
                m_styles.insert(e.value("name"), e);
            } else if (e.name == u"script") {
                scriptStart = e.tagEnd;
                // Consumes the element up to its end tag, so tags inside the script are not seen
                // by this loop. The result has entities decoded and CDATA markers removed.
                const QString body = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (xml.hasError())
                    xmlError(xml);
                // The reader now stands just after the end tag, so searching backwards finds the
                // start of that tag. In <script>a=1</script> the script starts at 8 and the reader
                // is at 20; the search finds 11 and leaves the three characters a=1.
                const qint64 end = m_locator.text().lastIndexOf(QStringLiteral("</"), xml.characterOffset() - 1);
                QString raw = m_locator.text().mid(scriptStart, end - scriptStart);
                if (raw.contains(QStringLiteral("<![CDATA["))) {
                    // keep file offsets: blank out the CDATA markers
                    raw.replace(QStringLiteral("<![CDATA["), QString(9, u' '));
                    raw.replace(QStringLiteral("]]>"), QString(3, u' '));
                    scriptText = raw;
                } else {
                    // Without CDATA a script has to write characters such as < as entities, and
                    // only the decoded body has them resolved.
                    scriptText = body;
                }
            } else if (e.name == u"data") {
                // Band names are collected ahead because an expression may name a band that stands
                // after it. They must be unique in the whole template, not just on a page; a band
                // without a name is allowed and simply cannot be referred to.
                const QString n = e.value("name");
                if (!n.isEmpty()) {
                    if (m_dataBandNames.contains(n.toLower()))
                        failAt(e, "name", QStringLiteral("data band '%1' defined twice").arg(n));
                    m_dataBandNames.insert(n.toLower());
                }
            }
        }
        if (xml.hasError())
            xmlError(xml);
        if (!sawRoot)
            fail({1, 1}, QStringLiteral("empty template"));
        // Waits until the loop is over: the script may use aliases, variables and bands declared
        // below it.
        if (!scriptText.isEmpty()) {
            ScriptOuterScope scope(m_template, m_dataBandNames);
            try {
                m_template.script = Script::parse(scriptText, scope);
            } catch (const SyntaxError& err) {
                // The parser counts from the start of the script, the locator from the start of
                // the file.
                fail(m_locator.at(scriptStart + err.offset()), err.message());
            }
            // Walks the script already stored in the template, not a temporary, because the nodes'
            // addresses are kept.
            m_template.script.forEachExpression([&](const ExprNode& n) {
                noteScriptNodes(n, scriptStart);
                m_template.expressionOrigins.push_back({&n, 0, QString(), scriptStart});
            });
        }
    }

    static QVariant typedValue(const QString& s)
    {
        // The narrowest type wins: "12" becomes an integer, "12.5" a double, "abc" stays text. An
        // integer too big for 64 bits falls through to double, and "0012" becomes 12, losing its
        // zeros.
        bool ok = false;
        const qlonglong i = s.toLongLong(&ok);
        if (ok)
            return i;
        const double d = s.toDouble(&ok);
        if (ok)
            return d;
        return s;
    }

    // --- second pass: pages, bands and objects ------------------------------
    void secondPass()
    {
        // Starts again on the same text. The first pass has already read it to the end without an
        // XML error, so the search for the root does not check for one.
        QXmlStreamReader xml(m_locator.text());
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement())
                break;
        }
        const Element root = current(xml);
        checkAttributes(root, {QStringLiteral("name"), QStringLiteral("version")});
        children(xml, [&](const Element& e) {
            if (e.name == u"datasets" || e.name == u"variables" || e.name == u"styles") {
                // What these sections hold was recorded by the first pass; here only the place of
                // each entry is checked and its content skipped.
                children(xml, [&](const Element& c) {
                    const char* expected = e.name == u"datasets" ? "dataset" : e.name == u"variables" ? "variable" : "style";
                    if (c.name != QLatin1String(expected))
                        failElement(c, QStringLiteral("<%1> is not allowed in <%2>").arg(c.name, e.name));
                    skip(xml);
                });
            } else if (e.name == u"script") {
                skip(xml);
            } else if (e.name == u"page") {
                readPage(xml, e);
            } else {
                failElement(e, QStringLiteral("unknown element <%1>").arg(e.name));
            }
        });
        if (m_template.pages.empty())
            fail({1, 1}, QStringLiteral("the template has no <page>"));
    }

    // lengths in mm, font sizes and frame widths in points: finite, not
    // negative and not absurd (nan, inf, 1e9 are faults, not sizes)
    double number(const Element& e, const char* a, double fallback) const
    {
        // The fallback serves only a missing attribute, either as a default or as the value
        // inherited so far; one that is present but wrong is a fault.
        if (!e.has(a))
            return fallback;
        const QLatin1String name(a);
        const bool fontSize = name == QLatin1String("size") || name == QLatin1String("fontSize");
        // The unit follows from the attribute's name: up to 1000 points for a font size, 100
        // points for a frame's width, 10000 mm for the rest.
        const double max = fontSize ? 1000 : name == QLatin1String("frameWidth") ? 100 : maxLength;
        bool ok = false;
        const double d = e.value(a).trimmed().toDouble(&ok);
        // Zero is fine for a length or a frame but not for a font: frameWidth="0" passes and
        // size="0" fails. The conversion knows only the decimal point, so "1,5" fails as well.
        if (!ok || !std::isfinite(d) || d < 0 || d > max || (fontSize && d == 0))
            failAt(e, a, QStringLiteral("'%1' is not a valid %2 (%3 to %4)")
                             .arg(e.value(a), name, fontSize ? QStringLiteral("above 0") : QStringLiteral("0"))
                             .arg(max));
        return d;
    }

    // emptySum="blank" (a Sum over no rows prints nothing) or "zero"
    std::optional<bool> emptySum(const Element& e) const
    {
        // No value means the template does not say, which is kept apart from an explicit "zero".
        if (!e.has("emptySum"))
            return std::nullopt;
        const QString v = e.value("emptySum").trimmed();
        if (v == u"blank")
            return true;
        if (v == u"zero")
            return false;
        failAt(e, "emptySum", QStringLiteral("emptySum is blank or zero: '%1'").arg(v));
    }

    bool boolean(const Element& e, const char* a, bool fallback) const
    {
        // An attribute written empty does not count as missing: bold="" is a fault, not the
        // fallback.
        if (!e.has(a))
            return fallback;
        const QString v = e.value(a).trimmed().toLower();
        if (v == u"true" || v == u"1" || v == u"yes")
            return true;
        if (v == u"false" || v == u"0" || v == u"no")
            return false;
        failAt(e, a, QStringLiteral("'%1' is not true or false").arg(e.value(a)));
    }

    QColor color(const Element& e, const char* a) const
    {
        const QString v = e.value(a).trimmed();
        // An invalid QColor stands for no colour here. A missing attribute gives the same, so
        // callers with something to keep test has() before they assign.
        if (v.isEmpty() || v == u"none")
            return {};
        const QStringList rgb = v.split(u',');
        if (rgb.size() == 3) {
            bool ok1, ok2, ok3;
            // Out-of-range parts leave the colour invalid: "255,0,0" is red, while "300,0,0" falls
            // through to the parser for names and # notation, which refuses it too.
            QColor c(rgb[0].trimmed().toInt(&ok1), rgb[1].trimmed().toInt(&ok2), rgb[2].trimmed().toInt(&ok3));
            if (ok1 && ok2 && ok3 && c.isValid())
                return c;
        }
        const QColor c = QColor::fromString(v);
        if (!c.isValid())
            failAt(e, a, QStringLiteral("'%1' is not a colour").arg(v));
        return c;
    }

    void applyStyle(const Element& e, TextStyle& s) const
    {
        // The named style goes first so that the element's own attributes win. With a page font of
        // 10, a style of 12 and size="8" on the text, the size goes 10, 12, 8; without the last it
        // stays 12.
        if (e.has("style")) {
            const auto it = m_styles.find(e.value("style"));
            if (it == m_styles.end())
                failAt(e, "style", QStringLiteral("unknown style '%1'").arg(e.value("style")));
            applyStyle(it.value(), s);
        }
        if (e.has("font"))
            s.fontFamily = e.value("font");
        // Passing the current value as the fallback is what makes a missing attribute inherit.
        s.fontSize = number(e, "size", s.fontSize);
        s.bold = boolean(e, "bold", s.bold);
        s.italic = boolean(e, "italic", s.italic);
        s.underline = boolean(e, "underline", s.underline);
        // Without this test a missing attribute would wipe the inherited colour; color="none" does
        // so deliberately.
        if (e.has("color"))
            s.color = color(e, "color");
        if (e.has("fill"))
            s.fill = color(e, "fill");
        if (e.has("frame")) {
            bool ok = false;
            s.frameSides = TextStyle::parseSides(e.value("frame"), &ok);
            if (!ok)
                failAt(e, "frame", QStringLiteral("frame sides are left, right, top, bottom, all or none: '%1'").arg(e.value("frame")));
        }
        s.frameWidth = number(e, "frameWidth", s.frameWidth);
        if (e.has("frameColor"))
            s.frameColor = color(e, "frameColor");
        if (e.has("align")) {
            const QString v = e.value("align");
            if (v == u"left")
                s.hAlign = TextStyle::HAlign::Left;
            else if (v == u"center")
                s.hAlign = TextStyle::HAlign::Center;
            else if (v == u"right")
                s.hAlign = TextStyle::HAlign::Right;
            else if (v == u"justify")
                s.hAlign = TextStyle::HAlign::Justify;
            else
                failAt(e, "align", QStringLiteral("align is left, center, right or justify: '%1'").arg(v));
        }
        if (e.has("valign")) {
            const QString v = e.value("valign");
            if (v == u"top")
                s.vAlign = TextStyle::VAlign::Top;
            else if (v == u"center")
                s.vAlign = TextStyle::VAlign::Center;
            else if (v == u"bottom")
                s.vAlign = TextStyle::VAlign::Bottom;
            else
                failAt(e, "valign", QStringLiteral("valign is top, center or bottom: '%1'").arg(v));
        }
        s.wordWrap = boolean(e, "wrap", s.wordWrap);
        if (e.has("rotate")) {
            const QString v = e.value("rotate").trimmed();
            // Compares the text, not a number, so "90.0" or "090" is refused and the conversion
            // below cannot fail.
            if (v != u"0" && v != u"90")
                failAt(e, "rotate", QStringLiteral("rotate is 0 or 90: '%1'").arg(v));
            s.rotation = v.toInt();
        }
    }

    Parser::AggregateInterner interner()
    {
        // Gives equal keys the same id, across all pages: the keys A, B, A get 0, 1, 0 and the
        // template counts two aggregates. The function refers to this reader and must not be kept
        // beyond it.
        return [this](const QString& key) {
            const auto it = m_aggregateIds.find(key);
            if (it != m_aggregateIds.end())
                return it.value();
            // Taken before the insertion, so the first id is 0.
            const int id = int(m_aggregateIds.size());
            m_aggregateIds.insert(key, id);
            return id;
        };
    }

    void noteScriptNodes(const ExprNode& n, qint64 scriptStart)
    {
        // Script nodes count their offsets from the script's start, so they are placed by file
        // offset and not through an attribute.
        if (n.kind == ExprNode::Kind::Field)
            m_template.fieldReferences.push_back({&n, m_locator.at(scriptStart + n.offset)});
        for (const auto& c : n.children)
            noteScriptNodes(*c, scriptStart);
    }

    // records what the run must check and bind; returns whether page numbers are read
    bool noteNodes(const ExprNode& n, const Element& e, const char* attribute, int base)
    {
        bool pages = false;
        // base is where the expression begins inside the attribute's value; it is 0 when the nodes
        // already count from the value's start.
        if (n.kind == ExprNode::Kind::Field)
            m_template.fieldReferences.push_back({&n, m_locator.inAttribute(e.tagEnd, QLatin1String(attribute), base + n.offset)});
        if (n.kind == ExprNode::Kind::System
            && (n.system == ExprNode::SystemValue::Page || n.system == ExprNode::SystemValue::TotalPages)) {
            // Either value makes the result true; the total also marks the whole template, as it
            // is known only once the pages are laid out.
            pages = true;
            if (n.system == ExprNode::SystemValue::TotalPages)
                m_template.usesTotalPages = true;
        }
        // The recursive call stands left of the "or" on purpose: the other way round, once a page
        // number was found the remaining children would be skipped and their fields never
        // recorded.
        for (const auto& c : n.children)
            pages = noteNodes(*c, e, attribute, base) || pages;
        return pages;
    }

    std::unique_ptr<ExprNode> condition(const Element& e, const char* attribute, bool properties, bool& pages)
    {
        TemplateScope scope(m_template, m_dataBandNames, properties);
        std::unique_ptr<ExprNode> node;
        try {
            // Empty conditions are not filtered here; a caller for whom an empty one means "none"
            // checks before calling.
            node = TextTemplate::compileExpression(e.value(attribute), scope, interner());
        } catch (const SyntaxError& err) {
            fail(m_locator.inAttribute(e.tagEnd, QLatin1String(attribute), err.offset()), err.message());
        }
        // Adds to the caller's flag without clearing it, so one flag can gather over all
        // expressions of a band. The call comes first for the same reason as in noteNodes.
        pages = noteNodes(*node, e, attribute, 0) || pages;
        // A plain pointer to a node the caller will own. Handing over the unique_ptr does not move
        // the node, so the entry stays good as long as the template keeps the condition.
        m_template.expressionOrigins.push_back({node.get(), e.tagEnd, QLatin1String(attribute)});
        return node;
    }

    TextTemplate text(const Element& e, const char* attribute, bool& pages)
    {
        TemplateScope scope(m_template, m_dataBandNames, false);
        TextTemplate t;
        try {
            t = TextTemplate::compile(e.value(attribute), scope, interner());
        } catch (const SyntaxError& err) {
            fail(m_locator.inAttribute(e.tagEnd, QLatin1String(attribute), err.offset()), err.message());
        }
        // Segments without an expression are literal text. The expressions' offsets count from the
        // start of the whole value, hence base 0, and a fault in the second expression of a text
        // still points at its own character.
        for (const auto& s : t.segments())
            if (s.expression) {
                pages = noteNodes(*s.expression, e, attribute, 0) || pages;
                m_template.expressionOrigins.push_back({s.expression.get(), e.tagEnd, QLatin1String(attribute)});
            }
        return t;
    }

    int handler(const Element& e, const char* attribute) const
    {
        // a handler the script does not define does nothing
        return e.has(attribute) ? m_template.script.handlerIndex(e.value(attribute)) : -1;
    }

    int alias(const Element& e) const
    {
        const QString a = e.value("alias");
        if (a.isEmpty())
            failElement(e, QStringLiteral("<%1> needs an alias").arg(e.name));
        // Turns the name into the slot given by the order of the <dataset> elements. A missing
        // alias is reported at the element, an unknown one at its value.
        const int slot = m_template.aliasSlot(a);
        if (slot < 0)
            failAt(e, "alias", QStringLiteral("unknown dataset alias '%1'").arg(a));
        return slot;
    }

    void readPage(QXmlStreamReader& xml, const Element& e)
    {
        checkAttributes(e, {QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("width"),
                            QStringLiteral("height"), QStringLiteral("margins"), QStringLiteral("font"),
                            QStringLiteral("fontSize")});
        PageDesign page;
        QSizeF size(210, 297);
        const QString paper = e.has("size") ? e.value("size") : QStringLiteral("A4");
        if (paper == u"A4")
            size = {210, 297};
        else if (paper == u"A3")
            size = {297, 420};
        else if (paper == u"A5")
            size = {148, 210};
        else
            failAt(e, "size", QStringLiteral("unknown paper size '%1' (A3, A4, A5, or width/height)").arg(paper));
        // Width and height each replace one side of the paper, so width="100" alone on A4 gives
        // 100 by 297.
        size = QSizeF(number(e, "width", size.width()), number(e, "height", size.height()));
        if (e.has("orientation")) {
            const QString o = e.value("orientation");
            if (o == u"landscape")
                size.transpose();
            else if (o != u"portrait")
                failAt(e, "orientation", QStringLiteral("orientation is portrait or landscape: '%1'").arg(o));
        }
        page.size = size;
        if (e.has("margins")) {
            QList<double> m;
            // Repeated spaces are ignored. One number serves all four sides, four are taken in
            // QMarginsF's order; two or three are a fault.
            for (const QString& part : e.value("margins").split(u' ', Qt::SkipEmptyParts)) {
                bool ok = false;
                m << part.toDouble(&ok);
                if (!ok || !std::isfinite(m.back()) || m.back() < 0 || m.back() > maxLength)
                    failAt(e, "margins", QStringLiteral("margins are one or four numbers in mm (0 to %1)").arg(maxLength));
            }
            if (m.size() == 1)
                page.margins = QMarginsF(m[0], m[0], m[0], m[0]);
            else if (m.size() == 4)
                page.margins = QMarginsF(m[0], m[1], m[2], m[3]);
            else
                failAt(e, "margins", QStringLiteral("margins are one or four numbers in mm (left top right bottom)"));
        }
        // Starts afresh for each page, so that the font of one does not carry over to the next. It
        // must be complete before the children are read, as texts and cross-tables copy it.
        m_pageStyle = TextStyle();
        if (e.has("font"))
            m_pageStyle.fontFamily = e.value("font");
        m_pageStyle.fontSize = number(e, "fontSize", m_pageStyle.fontSize);

        auto single = [&](std::unique_ptr<Band>& slot, const Element& c, Band::Kind kind) {
            // Refuses a second band of the kind before reading it, rather than replacing the
            // first.
            if (slot)
                failElement(c, QStringLiteral("a page has one <%1>").arg(c.name));
            slot = readBand(xml, c, kind);
        };
        // Groups, data bands and plain bands enter the body in the order written, which is the
        // order they print in; the page's single bands may stand anywhere among them.
        children(xml, [&](const Element& c) {
            if (c.name == u"pageTop")
                single(page.pageTop, c, Band::Kind::PageTop);
            else if (c.name == u"title")
                single(page.title, c, Band::Kind::Title);
            else if (c.name == u"pageHeader")
                single(page.pageHeader, c, Band::Kind::PageHeader);
            else if (c.name == u"pageFooter")
                single(page.pageFooter, c, Band::Kind::PageFooter);
            else if (c.name == u"summary")
                single(page.summary, c, Band::Kind::Summary);
            else if (c.name == u"group") {
                // Exactly one of the item's two pointers is filled, here or in the branch for
                // bands below.
                BodyItem item;
                item.group = readGroup(xml, c);
                page.body.push_back(std::move(item));
            } else if (c.name == u"data" || c.name == u"band") {
                BodyItem item;
                item.band = readBand(xml, c, c.name == u"data" ? Band::Kind::Data : Band::Kind::Static);
                page.body.push_back(std::move(item));
            } else if (c.name == u"text") {
                // A text standing directly in the page is an overlay. Each starts with its own
                // flag, joined into the page's.
                bool pages = false;
                page.overlays.push_back(readText(xml, c, pages));
                page.overlaysUsePageNumbers = page.overlaysUsePageNumbers || pages;
            } else
                failElement(c, QStringLiteral("<%1> is not allowed in <page>").arg(c.name));
        });
        m_template.pages.push_back(std::move(page));
    }

    std::unique_ptr<Group> readGroup(QXmlStreamReader& xml, const Element& e)
    {
        checkAttributes(e, {QStringLiteral("name"), QStringLiteral("condition"), QStringLiteral("keepTogether"),
                            QStringLiteral("startNewPage"), QStringLiteral("repeatHeader"), QStringLiteral("printWhenEmpty")});
        auto g = std::make_unique<Group>();
        g->name = e.value("name");
        bool pages = false;
        // A condition left empty counts as none: one group over all rows.
        if (e.has("condition") && !e.value("condition").trimmed().isEmpty())
            g->condition = condition(e, "condition", false, pages);
        g->keepTogether = boolean(e, "keepTogether", false);
        g->startNewPage = boolean(e, "startNewPage", false);
        g->repeatHeader = boolean(e, "repeatHeader", false);
        g->printWhenEmpty = boolean(e, "printWhenEmpty", false);
        // Pushed before the children are read, so that a data band inside can name this group, or
        // one further out, in its lineScope.
        m_openGroups.push_back(g->name);
        children(xml, [&](const Element& c) {
            // The conditions also enforce the order: a header only before the content, a footer
            // only after it, and either an inner group or a data band but not both. A second
            // <data>, for instance, matches no branch and is reported.
            if (c.name == u"header" && !g->header && !g->inner && !g->data)
                g->header = readBand(xml, c, Band::Kind::GroupHeader);
            else if (c.name == u"footer" && !g->footer && (g->inner || g->data))
                g->footer = readBand(xml, c, Band::Kind::GroupFooter);
            else if (c.name == u"group" && !g->inner && !g->data)
                g->inner = readGroup(xml, c);
            else if (c.name == u"data" && !g->inner && !g->data)
                g->data = readBand(xml, c, Band::Kind::Data);
            else
                failElement(c, QStringLiteral("a <group> holds an optional <header>, one <group> or <data>, and an optional <footer>, in this order; <%1> is out of place").arg(c.name));
        });
        m_openGroups.pop_back();
        // Group::dataBand() follows the inner groups down and dereferences the band it finds; this
        // check is what guarantees that there is one.
        if (!g->inner && !g->data)
            failElement(e, QStringLiteral("<group> without a <data> band"));
        return g;
    }

    std::unique_ptr<Band> readBand(QXmlStreamReader& xml, const Element& e, Band::Kind kind)
    {
        // The attributes depend on the kind, so that one without meaning for a band is a fault and
        // not ignored.
        QStringList allowed = {QStringLiteral("name"), QStringLiteral("height"), QStringLiteral("stretch"),
                               QStringLiteral("visible"), QStringLiteral("onBeforePrint"), QStringLiteral("emptySum")};
        if (kind == Band::Kind::Data)
            allowed << QStringLiteral("alias") << QStringLiteral("lineScope");
        // the page's own bands stand where the page puts them
        const bool body = kind != Band::Kind::PageTop && kind != Band::Kind::Title && kind != Band::Kind::PageHeader
            && kind != Band::Kind::PageFooter;
        if (body)
            allowed << QStringLiteral("keepWithNext") << QStringLiteral("keepWithPrevious");
        checkAttributes(e, allowed);
        auto band = std::make_unique<Band>();
        band->kind = kind;
        band->name = e.value("name");
        band->position = m_locator.ofElement(e.tagEnd);
        band->height = number(e, "height", 0);
        band->stretch = boolean(e, "stretch", false);
        // A group's header stays with what follows unless told otherwise; keepWithNext="false"
        // releases it.
        band->keepWithNext = boolean(e, "keepWithNext", kind == Band::Kind::GroupHeader);
        band->keepWithPrevious = boolean(e, "keepWithPrevious", false);
        band->blankEmptySums = emptySum(e);
        bool pages = false;
        if (e.has("visible"))
            band->visibleWhen = condition(e, "visible", false, pages);
        band->beforePrintHandler = handler(e, "onBeforePrint");
        if (kind == Band::Kind::Data) {
            band->alias = e.value("alias");
            // Fails on a missing or unknown alias, so the slot of a data band read here is never
            // negative.
            band->aliasSlot = alias(e);
            // Taken before the push, so dataBands[id] is this band. The list points at the heap
            // object, which stays in place when the band is moved into its group or page.
            band->id = int(m_template.dataBands.size());
            m_template.dataBands.push_back(band.get());
            // Nothing or "group" leaves the default, "band" numbers straight through, and another
            // word must name a group around the band. The two keywords are tested first, so a
            // group called "band" cannot be chosen here.
            const QString scope = e.value("lineScope").trimmed();
            if (scope == u"band") {
                band->lineThroughBand = true;
            } else if (!scope.isEmpty() && scope != u"group") {
                bool enclosing = false;
                // Only groups open at this moment count, compared without regard to case; a group
                // elsewhere on the page will not do.
                for (const QString& g : m_openGroups)
                    enclosing = enclosing || g.compare(scope, Qt::CaseInsensitive) == 0;
                if (!enclosing)
                    failAt(e, "lineScope",
                           QStringLiteral("lineScope is group, band or the name of a group around the band: '%1'").arg(scope));
                // Kept as written in the attribute, which may differ in case from the group's own
                // name.
                band->lineScopeGroup = scope;
            }
        }
        children(xml, [&](const Element& c) {
            if (c.name == u"text")
                band->objects.push_back(readText(xml, c, pages));
            else if (c.name == u"crosstab")
                band->crossTabs.push_back(readCrossTab(xml, c));
            else if (c.name == u"child" && !band->child)
                band->child = readBand(xml, c, Band::Kind::Child);
            else
                failElement(c, QStringLiteral("<%1> is not allowed in <%2>").arg(c.name, e.name));
        });
        // Covers the visible condition and the texts with their highlights, but not the child
        // band, which carries its own flag.
        band->usesPageNumbers = pages;
        return band;
    }

    TextObject readText(QXmlStreamReader& xml, const Element& e, bool& pages)
    {
        checkAttributes(e, styleAttributes + QStringList{QStringLiteral("name"), QStringLiteral("x"), QStringLiteral("y"),
                                                         QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("text"),
                                                         QStringLiteral("style"), QStringLiteral("stretch"),
                                                         QStringLiteral("suppressRepeated"), QStringLiteral("hideZeros"),
                                                         QStringLiteral("format"), QStringLiteral("onAfterData"),
                                                         QStringLiteral("emptySum")});
        TextObject o;
        o.name = e.value("name");
        o.position = m_locator.ofElement(e.tagEnd);
        o.rect = QRectF(number(e, "x", 0), number(e, "y", 0), number(e, "width", 0), number(e, "height", 0));
        // The page's font is the bottom layer, then come the named style and the text's own
        // attributes.
        o.style = m_pageStyle;
        applyStyle(e, o.style);
        o.text = text(e, "text", pages);
        if (e.has("stretch")) {
            const QString s = e.value("stretch");
            if (s == u"none")
                o.stretch = TextObject::Stretch::None;
            else if (s == u"grow")
                o.stretch = TextObject::Stretch::Grow;
            else if (s == u"band")
                o.stretch = TextObject::Stretch::ToBand;
            else
                failAt(e, "stretch", QStringLiteral("stretch is none, grow or band: '%1'").arg(s));
        }
        o.suppressRepeated = boolean(e, "suppressRepeated", false);
        o.hideZeros = boolean(e, "hideZeros", false);
        o.blankEmptySums = emptySum(e);
        // Parsed while loading, so that a bad format is reported at its very character and not
        // when a value is first printed.
        try {
            o.format = DisplayFormat::parse(e.value("format"));
        } catch (const SyntaxError& err) {
            fail(m_locator.inAttribute(e.tagEnd, QStringLiteral("format"), err.offset()), err.message());
        }
        o.afterDataHandler = handler(e, "onAfterData");
        children(xml, [&](const Element& c) {
            if (c.name != u"highlight")
                failElement(c, QStringLiteral("<%1> is not allowed in <text>").arg(c.name));
            checkAttributes(c, {QStringLiteral("when"), QStringLiteral("color"), QStringLiteral("fill"),
                                QStringLiteral("bold"), QStringLiteral("italic")});
            if (!c.has("when"))
                failElement(c, QStringLiteral("<highlight> needs a 'when' condition"));
            Highlight h;
            // The only condition compiled with properties allowed. Its use of page numbers counts
            // for the band or page the text stands in.
            h.condition = condition(c, "when", true, pages);
            // A colour not given stays invalid, which means unchanged.
            if (c.has("color"))
                h.color = color(c, "color");
            if (c.has("fill"))
                h.fill = color(c, "fill");
            // The optional keeps three cases apart: bold="false" takes boldness away, while no
            // attribute leaves the text as it was.
            if (c.has("bold"))
                h.bold = boolean(c, "bold", false);
            if (c.has("italic"))
                h.italic = boolean(c, "italic", false);
            noChildren(xml, c);
            o.highlights.push_back(std::move(h));
        });
        return o;
    }

    CrossTab readCrossTab(QXmlStreamReader& xml, const Element& e)
    {
        checkAttributes(e, {QStringLiteral("alias"), QStringLiteral("rowField"), QStringLiteral("columnFields"),
                            QStringLiteral("cellField"), QStringLiteral("x"), QStringLiteral("y"),
                            QStringLiteral("rowHeaderWidth"), QStringLiteral("cellWidth"), QStringLiteral("rowHeight"),
                            QStringLiteral("corner"), QStringLiteral("columnCaption"), QStringLiteral("totalCaption"),
                            QStringLiteral("format"), QStringLiteral("cellFill"), QStringLiteral("headerFill"),
                            QStringLiteral("borderColor"), QStringLiteral("font"), QStringLiteral("size")});
        CrossTab t;
        // The fields are plain names here, not compiled expressions, and do not enter
        // fieldReferences; the element's position is kept with the table.
        t.position = m_locator.ofElement(e.tagEnd);
        t.alias = e.value("alias");
        t.aliasSlot = alias(e);
        t.rowField = e.value("rowField");
        // Separated by spaces, outer level first: "year month" gives two levels.
        t.columnFields = e.value("columnFields").split(u' ', Qt::SkipEmptyParts);
        t.cellField = e.value("cellField");
        if (t.rowField.isEmpty() || t.cellField.isEmpty() || t.columnFields.isEmpty() || t.columnFields.size() > 2)
            failElement(e, QStringLiteral("<crosstab> needs rowField, cellField and one or two columnFields"));
        t.x = number(e, "x", 0);
        t.y = number(e, "y", 0);
        t.rowHeaderWidth = number(e, "rowHeaderWidth", t.rowHeaderWidth);
        t.cellWidth = number(e, "cellWidth", t.cellWidth);
        t.rowHeight = number(e, "rowHeight", t.rowHeight);
        t.cornerText = e.value("corner");
        t.columnCaption = e.value("columnCaption");
        // Tested so that an empty caption can be asked for; without the attribute the default
        // stays.
        if (e.has("totalCaption"))
            t.totalCaption = e.value("totalCaption");
        t.cellFormat = e.value("format");
        try {
            // The result is dropped: the call only checks the format while its position is known,
            // and the table keeps the text.
            DisplayFormat::parse(t.cellFormat);
        } catch (const SyntaxError& err) {
            fail(m_locator.inAttribute(e.tagEnd, QStringLiteral("format"), err.offset()), err.message());
        }
        // Built from the page's font alone, as a cross-table takes no named style. What both kinds
        // of cell share is set here before the copies are made; later changes to base would reach
        // neither.
        TextStyle base = m_pageStyle;
        if (e.has("font"))
            base.fontFamily = e.value("font");
        base.fontSize = number(e, "size", base.fontSize);
        base.frameSides = TextStyle::AllSides;
        base.frameColor = e.has("borderColor") ? color(e, "borderColor") : QColor(Qt::white);
        base.vAlign = TextStyle::VAlign::Center;
        // Cells have a fixed height, so their text stays on one line.
        base.wordWrap = false;
        t.cellStyle = base;
        t.cellStyle.hAlign = TextStyle::HAlign::Right;
        t.cellStyle.fill = e.has("cellFill") ? color(e, "cellFill") : QColor(240, 240, 240);
        t.headerStyle = base;
        t.headerStyle.hAlign = TextStyle::HAlign::Center;
        t.headerStyle.fill = e.has("headerFill") ? color(e, "headerFill") : QColor(216, 216, 216);
        // Also reads up to the end tag, which the caller's walk relies on.
        noChildren(xml, e);
        return t;
    }

    std::shared_ptr<SourceLocator> m_text;
    const SourceLocator& m_locator;
    QString m_file;
    int m_elementDepth = 0;
    ReportTemplate m_template;
    // Looked up by exact spelling, unlike aliases, variables and data bands.
    QHash<QString, Element> m_styles;
    QSet<QString> m_dataBandNames;
    QStringList m_openGroups; // names of the groups around the band being read
    QHash<QString, int> m_aggregateIds;
    TextStyle m_pageStyle;
};

// Offset of the first byte that does not belong to well-formed UTF-8
// (overlong forms, surrogates and code points above U+10FFFF included), or -1.
qsizetype firstInvalidUtf8(const QByteArray& bytes)
{
    // Read as unsigned, since with a signed char the bytes from 0x80 up would compare as negative.
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = s[i];
        int length = 0;
        // Only the second byte ever needs a narrower range than 0x80 to 0xBF; the lead byte
        // decides it below.
        unsigned char min2 = 0x80, max2 = 0xBF; // the second byte's range
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // After E0 a second byte below A0 would encode something that fits in two bytes; after
            // ED one above 9F would give a surrogate, as ED A0 80 gives U+D800.
            if (c == 0xE0)
                min2 = 0xA0;
            else if (c == 0xED)
                max2 = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            // F0 90 80 80 is U+10000, the first code point that needs four bytes, and F4 8F BF BF
            // is U+10FFFF, the last there is.
            if (c == 0xF0)
                min2 = 0x90;
            else if (c == 0xF4)
                max2 = 0x8F;
        } else
            return i;
        // A sequence cut off by the end of the data is reported at its lead byte, and the loop
        // below cannot read past the end.
        if (i + length > n)
            return i;
        for (int k = 1; k < length; ++k) {
            const unsigned char lo = k == 1 ? min2 : 0x80, hi = k == 1 ? max2 : 0xBF;
            // Reports the lead byte even when a later byte is the wrong one, so everything before
            // the result is whole characters and can be decoded.
            if (s[i + k] < lo || s[i + k] > hi)
                return i;
        }
        i += length;
    }
    return -1;
}

} // namespace

ReportTemplate TemplateReader::readText(const QString& text, const QString& fileName)
{
    // The name is used only for messages and stored in the template; nothing is opened here.
    Reader reader(text, fileName);
    ReportTemplate t = reader.read();
    t.fileName = fileName;
    return t;
}

ReportTemplate TemplateReader::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(path, 0, 0, QStringLiteral("nie można odczytać szablonu: %1").arg(file.errorString()));
    // Asks for one byte more than allowed: a file of exactly the limit passes, a larger one shows
    // by that extra byte without being read whole.
    const QByteArray bytes = file.read(maxTemplateBytes + 1);
    if (bytes.size() > maxTemplateBytes)
        throw ReportError(path, 0, 0, QStringLiteral("szablon jest większy niż %1 MiB").arg(maxTemplateBytes / (1024 * 1024)));
    // Must come before decoding, because fromUtf8 silently puts replacement characters in place of
    // bad bytes.
    const qsizetype bad = firstInvalidUtf8(bytes);
    if (bad >= 0) {
        const qsizetype lineStart = bytes.lastIndexOf('\n', bad - 1) + 1;
        throw ReportError(path, int(bytes.left(bad).count('\n')) + 1,
                          int(QString::fromUtf8(bytes.mid(lineStart, bad - lineStart)).size()) + 1,
                          QStringLiteral("the file is not valid UTF-8"));
    }
    return readText(QString::fromUtf8(bytes), path);
}

} // namespace zep3::reports
