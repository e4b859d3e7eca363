/*
 * Keeps one record per watched edit, with its caption, its problem function and two flags. Typing
 * runs follow(), which only recolours; leaving the edit runs leave(), which recolours and queues a
 * message; check() tests all the edits together before a save. They share the flags: marked holds
 * whether the text was wrong when last tested, and reportPending lets check() withdraw a queued
 * message, so that the user sees one box and not two.
 */
#include "common/NumberFields.h"

#include "common/FieldConventions.h"
#include "common/MessageBoxes.h"
#include "data/CachedDataset.h"
#include "data/DataSource.h"
#include "data/DatasetError.h"
#include "data/FieldText.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

NumberFields::NumberFields(FieldConventions& conventions, QWidget* window)
    : QObject(window), conventions_(conventions), window_(window)
{
}

void NumberFields::add(QLineEdit* edit, const QString& caption, Problem problem)
{
    watched_.push_back(std::make_unique<Watched>(Watched{edit, caption.isEmpty() ? captionOf(edit) : caption,
                                                         std::move(problem)}));
    // Both handlers keep this pointer. It stays good when watched_ grows, because the vector moves
    // the unique_ptrs and not the records they own.
    Watched* w = watched_.back().get();
    connect(edit, &QLineEdit::textChanged, this, [this, w] { follow(*w); });
    conventions_.onLeave(edit, [this, w] { leave(*w); });
}

NumberFields::Problem NumberFields::fieldProblem(DataSource& source, const QString& field)
{
    // source is held by reference and must outlive the returned function. The dataset is asked for
    // at each call, so its state at that moment counts, not the one when the edit was added.
    return [&source, field](const QString& text) -> QString {
        const CachedDataset& ds = source.dataset();
        // With the dataset closed or the field absent there is nothing to test against, so check()
        // does not block on it.
        if (!ds.isActive() || !ds.hasField(field))
            return {};
        const FieldType type = ds.field(field).type;
        if (type == FieldType::Integer || type == FieldType::LargeInt) {
            const QString wrong = wholeNumberProblem(text);
            if (!wrong.isEmpty())
                return wrong;
        }
        try {
            // The converted value is thrown away: only whether the conversion throws matters here.
            fieldValueFromText(ds.field(field), text);
        } catch (const DatasetError& e) {
            return e.message();
        }
        return {};
    };
}

QString NumberFields::wholeNumberProblem(const QString& text)
{
    // Spaces around the number are accepted, inside it not: " 12 " passes, "1 2" stops at the
    // space. The range test also refuses digits of other scripts, which QChar::isDigit() would
    // take.
    const QString trimmed = text.trimmed();
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return QStringLiteral("„%1” nie jest liczbą całkowitą: wpisz same cyfry, bez przecinka, kropki i znaku.")
                .arg(text);
    }
    return {};
}

QString NumberFields::captionOf(const QWidget* w)
{
    for (const QLabel* label : w->window()->findChildren<QLabel*>()) {
        if (label->buddy() != w)
            continue;
        QString caption = label->text();
        caption.remove(QLatin1Char('&'));
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        // Captions repeated in several boxes ("Angielski") go with their box.
        if (const auto* box = qobject_cast<const QGroupBox*>(label->parentWidget()))
            return box->title() + QStringLiteral(" – ") + caption;
        return caption;
    }
    return w->objectName();
}

void NumberFields::follow(Watched& w)
{
    if (!w.edit)
        return;
    const bool wrong = !w.problem(w.edit->text()).isEmpty();
    // An edit that is already red is not marked again, and red is taken back only if the text was
    // wrong at the last test. Red set elsewhere for another reason thus survives typing a valid
    // number.
    if (wrong && !FieldConventions::isMarkedMissing(w.edit))
        FieldConventions::markMissing(w.edit);
    else if (!wrong && w.marked)
        FieldConventions::markNormal(w.edit);
    w.marked = wrong;
}

void NumberFields::leave(Watched& w)
{
    if (!w.edit || !w.edit->isEnabled() || w.edit->isReadOnly())
        return;
    const QString problem = w.problem(w.edit->text());
    if (problem.isEmpty())
        return;
    // Other leave handlers (the normal colour back) ran before: red again.
    FieldConventions::markMissing(w.edit);
    w.marked = true;
    // Shown once the click that left the field is handled: when that click
    // saves, the save's check names the field instead, in one message.
    w.reportPending = true;
    // Bound to this object, the queued call is dropped if the object is destroyed first, so &w
    // cannot dangle. If the field is left twice before the event loop runs, the first call clears
    // the flag and the second returns.
    QMetaObject::invokeMethod(this, [this, &w] {
        if (!w.reportPending || !w.edit)
            return;
        w.reportPending = false;
        const QString now = w.problem(w.edit->text());
        if (now.isEmpty())
            return;
        // Back to the field to correct it. A neighbour entered on the way
        // out (its lone "0" cleared) is so left again and gets its "0"
        // back; the box would take the focus without leaving it.
        if (w.edit->isVisible() && w.edit->isEnabled())
            w.edit->setFocus(Qt::OtherFocusReason);
        MessageBoxes::current().error(window_, line(w.caption, now));
    }, Qt::QueuedConnection);
}

QString NumberFields::line(const QString& caption, const QString& problem)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a caption stays as it
    // is.
    return QStringLiteral("Pole „%1”: %2").arg(caption, problem);
}

bool NumberFields::check()
{
    QStringList lines;
    for (const auto& w : watched_) {
        // Cleared before the skip below, so that a message queued for an edit disabled since is
        // withdrawn too.
        w->reportPending = false;
        if (!w->edit || !w->edit->isEnabled() || w->edit->isReadOnly())
            continue;
        const QString problem = w->problem(w->edit->text());
        if (problem.isEmpty())
            continue;
        FieldConventions::markMissing(w->edit);
        w->marked = true;
        lines << line(w->caption, problem);
    }
    if (lines.isEmpty())
        return true;
    MessageBoxes::current().error(window_, lines.join(u'\n'));
    return false;
}

bool NumberFields::isMarked(const QLineEdit* edit) const
{
    for (const auto& w : watched_) {
        if (w->edit == edit)
            return w->marked;
    }
    return false;
}
