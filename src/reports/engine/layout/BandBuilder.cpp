/*
 * Evaluates the objects of a band for the current row and turns them into boxes with text, style
 * and height. The caller asks visible first, then build, which evaluates each text, runs the
 * object's rules and makes its box, and stretches the band at the end. The rules act on m_object
 * through property and setProperty, so it is filled before they run and read back afterwards.
 * Texts of objects that suppress repeats travel in the built band and count as printed only after
 * remember, so a band can be built again before it is placed.
 */
#include "reports/engine/layout/BandBuilder.h"

#include "reports/engine/ReportError.h"

#include "reports/engine/expr/Evaluator.h"
#include "reports/engine/layout/TextMeasurer.h"

#include <algorithm>

namespace zep3::reports {

namespace {
// Slack for comparing heights, so rounding noise in a measured text does not count as growth.
constexpr double epsilon = 0.001;

// Bands whose texts are captions: a number there (a column's number) is text.
bool holdsCaptions(Band::Kind kind)
{
    return kind == Band::Kind::PageTop || kind == Band::Kind::Title || kind == Band::Kind::PageHeader
        || kind == Band::Kind::GroupHeader;
}

// A figure written into the design as it prints ("98", "0", "12,50"): its
// value and the spreadsheet format showing it the same way.
bool literalFigure(const QString& text, const QLocale& locale, double& value, QString& format)
{
    const QString point = locale.decimalPoint();
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype digitsFrom = i;
    // isDigit also accepts digits of other scripts, so the code point is limited to ASCII.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    const qsizetype whole = i - digitsFrom;
    qsizetype decimals = 0;
    if (whole > 0 && text.mid(i, point.size()) == point) {
        i += point.size();
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++decimals;
        }
        // A point with no digit after it, as in "12,", is no figure.
        if (decimals == 0)
            return false;
    }
    // The scan must have reached the end, so "12 h" and "1 234" stay text, as does a lone "-".
    if (whole == 0 || whole > 15 || decimals > 15 || i != text.size())
        return false;
    QString c = text;
    c.replace(point, QStringLiteral("."));
    bool ok = false;
    value = c.toDouble(&ok);
    // With a decimal comma "12,50" gives the value 12.5 and the format "0.00", which keeps the
    // final zero; "98" gives "0". The format is written with '.' whatever the locale.
    format = decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    return ok;
}
}

// The report, context and sources are kept by reference and must outlive the builder. The maps are
// keyed by the addresses of the report's objects and cross-tables, so these must not move during a
// run.
BandBuilder::BandBuilder(const ReportTemplate& report, EvalContext& context,
                         const std::vector<const ReportDataSource*>& sources, const QLocale& locale)
    : m_t(report), m_context(context), m_sources(sources), m_locale(locale)
{
}

Value BandBuilder::property(const QString& name) const
{
    if (name == u"Text")
        return Value::fromString(m_object.text);
    if (name == u"Value")
        return m_object.value;
    if (name == u"Visible")
        return Value::fromBool(m_object.visible);
    if (name == u"Frame")
        return Value::fromInt(m_object.style.frameSides);
    return {};
}

// Names are matched exactly and an unknown one is ignored. Value can be read but not set, so a
// rule that rewrites Text leaves the value it came from. Frame takes the side bits as a number,
// the form property returns, or a text for parseSides.
void BandBuilder::setProperty(const QString& name, const Value& v)
{
    if (name == u"Visible")
        m_object.visible = v.toBool();
    else if (name == u"Frame")
        m_object.style.frameSides = v.isNumber() ? int(v.toInt()) : TextStyle::parseSides(v.toString());
    else if (name == u"Text")
        m_object.text = v.toString();
    else if (name == u"Color")
        m_object.style.color = QColor::fromString(v.toString());
    else if (name == u"Fill")
        m_object.style.fill = QColor::fromString(v.toString());
    else if (name == u"Bold")
        m_object.style.bold = v.toBool();
}

bool BandBuilder::visible(const Band& band)
{
    // The flag may still be false from the last object built. A before-print handler clears it
    // through setProperty, and the return below reads it back.
    m_object.visible = true;
    // Set before the condition is evaluated, since a Sum in it depends on this setting.
    m_blankEmptySums = band.blankEmptySums.value_or(false);
    // a band holding a cross-table over no rows prints nothing
    for (const CrossTab& table : band.crossTabs)
        if (m_sources[size_t(table.aliasSlot)]->rowCount() == 0)
            return false;
    if (band.visibleWhen && !Evaluator::evaluate(*band.visibleWhen, m_context).toBool())
        return false;
    // The handler comes last, so its script does not run for a band already ruled out above.
    if (band.beforePrintHandler >= 0)
        m_t.script.runHandler(band.beforePrintHandler, m_context);
    return m_object.visible;
}

// The object's rule set after its data, then its highlight conditions, both
// acting on the object being built.
void BandBuilder::runAfterDataRules(const TextObject& o)
{
    // The handler goes first, so the highlight conditions see what it set. When several highlights
    // apply, a later one overrides an earlier one, property by property.
    if (o.afterDataHandler >= 0)
        m_t.script.runHandler(o.afterDataHandler, m_context);
    for (const Highlight& h : o.highlights) {
        if (!Evaluator::evaluate(*h.condition, m_context).toBool())
            continue;
        if (h.color.isValid())
            m_object.style.color = h.color;
        if (h.fill.isValid())
            m_object.style.fill = h.fill;
        // Bold and italic are optional values: a stored false switches the style off, an absent
        // one leaves it as it was.
        if (h.bold)
            m_object.style.bold = *h.bold;
        if (h.italic)
            m_object.style.italic = *h.italic;
    }
}

QString BandBuilder::evaluateText(const TextObject& o, Value& sole)
{
    QString text;
    for (const auto& seg : o.text.segments()) {
        if (!seg.expression) {
            text += seg.literal;
        } else {
            const Value v = Evaluator::evaluate(*seg.expression, m_context);
            // With several parts there is no single value, and sole stays null.
            if (o.text.segments().size() == 1)
                sole = v;
            // Only this part is dropped; literals around it still print. The value was stored
            // above, so rules can still read the zero.
            if (o.hideZeros && v.isNumber() && v.toDouble() == 0.0)
                continue;
            text += o.format.format(v, m_locale);
        }
        // many parts, each within the limit, make no longer text either
        if (text.size() > Evaluator::maxTextLength)
            throw ReportError(m_t.fileName, o.position.line, o.position.column,
                              QStringLiteral("the text of this object has more than %1 characters")
                                  .arg(Evaluator::maxTextLength));
    }
    return text;
}

// The box of the object just evaluated. A text that is one numeric
// expression, unchanged by its rules, stays a number for spreadsheets; so
// does a figure written as fixed text outside captions (a fixed rate).
PageItem BandBuilder::item(const TextObject& o, const QString& unchangedText, bool figures)
{
    PageItem item;
    item.rect = o.rect;
    item.text = m_object.text;
    item.style = m_object.style;
    // a word too wide for its box is set smaller rather than broken
    if (item.style.wordWrap && item.style.rotation == 0)
        item.style.fontSize = TextMeasurer::fittingFontSize(item.text, item.style, item.rect.width());
    // If a rule turned "7" into "n/a", the box must not export 7. The test for empty text leaves
    // out hidden zeros.
    if (m_object.text == unchangedText && o.text.soleExpression() && m_object.value.isNumber()
        && !m_object.text.isEmpty()) {
        item.isNumber = true;
        item.number = m_object.value.toDouble();
        item.numberFormat = o.format.spreadsheetFormat(m_object.value);
    } else if (figures && m_object.text == unchangedText && o.text.isLiteral()) {
        // In a caption band a column number such as "3" stays text, because figures is false
        // there.
        item.isNumber = literalFigure(item.text, m_locale, item.number, item.numberFormat);
    }
    return item;
}

BuiltBand BandBuilder::build(const Band& band)
{
    BuiltBand built;
    built.height = band.height;
    std::vector<const TextObject*> objects; // the design object of each box
    double grownBottom = band.height;
    for (const TextObject& o : band.objects) {
        Value sole;
        // The object's own setting wins over the band's, and without either it is false.
        m_blankEmptySums = o.blankEmptySums.value_or(band.blankEmptySums.value_or(false));
        QString text = evaluateText(o, sole);
        bool suppressed = false;
        if (o.suppressRepeated) {
            const auto it = m_lastPrinted.find(&o);
            // The full text is recorded even when it is blanked below, so a third equal row is
            // still compared with the text and not with a blank.
            built.printedTexts.emplace_back(&o, text);
            if (it != m_lastPrinted.end() && it->second == text) {
                text.clear();
                suppressed = true;
            }
        }
        // The value goes together with the suppressed text, so the blank box is not taken for a
        // number. The final false is only a filler: the live setting is m_blankEmptySums, which
        // saveObject copies in.
        m_object = {text, suppressed ? Value() : sole, true, o.style, false};
        runAfterDataRules(o);
        if (!m_object.visible)
            continue;
        PageItem box = item(o, text, !holdsCaptions(band.kind));
        if (band.stretch && o.stretch != TextObject::Stretch::None && box.style.rotation == 0 && box.style.wordWrap) {
            // Measured after item has fitted the font size, so the height matches the size that
            // prints.
            const double needed = TextMeasurer::textHeight(box.text, box.style, box.rect.width());
            if (needed > box.rect.height() + epsilon) {
                box.rect.setHeight(needed);
                grownBottom = std::max(grownBottom, box.rect.bottom());
            }
        }
        // Both vectors grow together, and a hidden object enters neither, so index i means the
        // same object in each. Boxes of cross-tables come after them and are not stretched.
        built.items.push_back(std::move(box));
        objects.push_back(&o);
    }
    for (const CrossTab& table : band.crossTabs) {
        const std::vector<CrossTabBuilder::Result>& parts = crossTab(table);
        built.items.insert(built.items.end(), parts.front().items.begin(), parts.front().items.end());
        built.height = std::max(built.height, parts.front().height);
        // The first part belongs to the band itself and part i to continuation i - 1. Several
        // cross-tables in one band share the continuations, each as high as its tallest part.
        for (size_t i = 1; i < parts.size(); ++i) {
            if (built.continuations.size() < i)
                built.continuations.emplace_back();
            BuiltBand& more = built.continuations[i - 1];
            more.items.insert(more.items.end(), parts[i].items.begin(), parts[i].items.end());
            more.height = std::max(more.height, parts[i].height);
        }
    }
    if (band.stretch && grownBottom > band.height + epsilon) {
        // cells that reach the band's bottom follow it, so a row stays ruled
        const double growth = grownBottom - band.height;
        // In a band 8 high, a box from 2 to 7 that needs 9 ends at 11, so growth is 3. A ToBand
        // neighbour designed to end at 8 now ends at 11 too, while one ending at 6 keeps its own
        // height. Nothing is moved down.
        for (size_t i = 0; i < objects.size(); ++i) {
            const TextObject& o = *objects[i];
            PageItem& box = built.items[i];
            if (o.stretch == TextObject::Stretch::ToBand && o.rect.bottom() >= band.height - epsilon)
                box.rect.setBottom(std::max(box.rect.bottom(), o.rect.bottom() + growth));
        }
        built.height = std::max(built.height, grownBottom);
    }
    return built;
}

// Works like build but without repeats, stretching or cross-tables; the height stays 0.
BuiltBand BandBuilder::buildObjects(const std::vector<TextObject>& objects)
{
    BuiltBand built;
    for (const TextObject& o : objects) {
        Value sole;
        m_blankEmptySums = o.blankEmptySums.value_or(false);
        m_object = {QString(), Value(), true, o.style, false};
        m_object.text = evaluateText(o, sole);
        m_object.value = sole;
        const QString text = m_object.text;
        runAfterDataRules(o);
        if (!m_object.visible)
            continue;
        PageItem box = item(o, text, true);
        // a number stays one even when a rule changed its text
        if (!box.isNumber && o.text.soleExpression() && sole.isNumber() && !box.text.isEmpty()) {
            // Number and format come from the evaluated value: 7 shown as "7 h" by a rule still
            // exports as 7.
            box.isNumber = true;
            box.number = sole.toDouble();
            box.numberFormat = o.format.spreadsheetFormat(sole);
        }
        built.items.push_back(std::move(box));
    }
    return built;
}

// To be called only for a band that was really placed; otherwise the next equal text would be
// suppressed with nothing printed above it.
void BandBuilder::remember(const BuiltBand& placed)
{
    for (const auto& [object, text] : placed.printedTexts)
        m_lastPrinted[object] = text;
}

// A cross-table reads all rows of its alias, whatever row is current: built
// once per run, however often its band is measured or printed.
const std::vector<CrossTabBuilder::Result>& BandBuilder::crossTab(const CrossTab& table)
{
    // The first call fixes the result, so the content width has to be set before it. References
    // into the map stay valid while further tables are added.
    auto it = m_crossTabs.find(&table);
    if (it == m_crossTabs.end())
        it = m_crossTabs
                 .emplace(&table, CrossTabBuilder::build(table, *m_sources[size_t(table.aliasSlot)], m_locale,
                                                         m_t.fileName, m_contentWidth))
                 .first;
    return it->second;
}

} // namespace zep3::reports
