#include "common/Mnemonics.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>

namespace {

bool typeable(QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }

// Positions of `text` to try, best first: word starts, then the rest.
QList<int> candidates(const QString& text)
{
    QList<int> starts, rest;
    for (int i = 0; i < text.size(); ++i) {
        if (!typeable(text[i]))
            continue;
        const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
        (wordStart ? starts : rest) << i;
    }
    return starts + rest;
}

bool isInside(const QWidget* w, const QWidget* skip)
{
    for (; skip && w; w = w->parentWidget())
        if (w == skip)
            return true;
    return false;
}

} // namespace

QChar Mnemonics::letterOf(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toLower();
        ++i; // "&&" is a shown ampersand
    }
    return {};
}

QStringList Mnemonics::assign(const QStringList& texts, QString& taken)
{
    QStringList result = texts;
    // Texts marked already keep their letter; it is taken before the others choose.
    for (const QString& t : texts) {
        const QChar c = letterOf(t);
        if (!c.isNull() && !taken.contains(c))
            taken += c;
    }
    // Two rounds: first every text that can have a word's first letter, then
    // the rest from any letter, so that an early text does not take a later
    // one's initial for a letter from its middle.
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < result.size(); ++n) {
            const QString& text = result[n];
            if (!letterOf(text).isNull() || text.contains(u'&'))
                continue;
            for (const int i : candidates(text)) {
                const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
                if (round == 0 && !wordStart)
                    break;
                const QChar c = text[i].toLower();
                if (taken.contains(c))
                    continue;
                taken += c;
                result[n] = text.left(i) + u'&' + text.mid(i);
                break;
            }
        }
    }
    return result;
}

void Mnemonics::apply(QWidget* scope, QString& taken, const QWidget* skip)
{
    QList<QAbstractButton*> buttons, checks;
    QList<QLabel*> labels;
    QList<QGroupBox*> groups;
    for (QAbstractButton* b : scope->findChildren<QAbstractButton*>()) {
        if (isInside(b, skip) || b->text().isEmpty())
            continue;
        if (qobject_cast<QPushButton*>(b))
            buttons << b;
        else if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            checks << b;
    }
    for (QLabel* l : scope->findChildren<QLabel*>()) {
        if (isInside(l, skip) || !l->buddy() || l->text().isEmpty() || l->textFormat() == Qt::RichText)
            continue;
        // a read-only field shows a result: nothing to type into
        if (const auto* edit = qobject_cast<const QLineEdit*>(l->buddy()); edit && edit->isReadOnly())
            continue;
        labels << l;
    }
    // Alt+key of a group's title moves into the group: the way to buttons
    // left without a key (the reports page holds many captioned alike).
    for (QGroupBox* g : scope->findChildren<QGroupBox*>()) {
        if (!isInside(g, skip) && !g->title().isEmpty() && !g->isCheckable())
            groups << g;
    }
    // In tab order within each kind, so that the earlier controls of a
    // window get the better letters; buttons first: they are the actions.
    QHash<const QWidget*, int> position;
    QWidget* w = scope->window();
    for (int i = 0; i < 10000; ++i) {
        position.insert(w, i);
        w = w->nextInFocusChain();
        if (w == scope->window())
            break;
    }
    const auto at = [&](const QWidget* x) { return position.value(x, position.size()); };
    const auto byTabOrder = [&](const QWidget* a, const QWidget* b) { return at(a) < at(b); };
    std::stable_sort(buttons.begin(), buttons.end(), byTabOrder);
    std::stable_sort(checks.begin(), checks.end(), byTabOrder);
    std::stable_sort(labels.begin(), labels.end(),
                     [&](const QLabel* a, const QLabel* b) { return at(a->buddy()) < at(b->buddy()); });
    QStringList order;
    for (const QAbstractButton* b : buttons)
        order << b->text();
    for (const QLabel* l : labels)
        order << l->text();
    const QStringList marked = assign(order, taken);
    int n = 0;
    for (QAbstractButton* b : buttons)
        b->setText(marked[n++]);
    for (QLabel* l : labels)
        l->setText(marked[n++]);

    // Groups whose buttons are left without a key get one on their title.
    QList<QGroupBox*> needed;
    for (QGroupBox* g : groups) {
        for (const QAbstractButton* b : buttons) {
            if (b->parentWidget() == g && letterOf(b->text()).isNull()) {
                needed << g;
                break;
            }
        }
    }
    QStringList rest;
    for (const QGroupBox* g : needed)
        rest << g->title();
    for (const QAbstractButton* b : checks)
        rest << b->text();
    const QStringList markedRest = assign(rest, taken);
    n = 0;
    for (QGroupBox* g : needed)
        g->setTitle(markedRest[n++]);
    for (QAbstractButton* b : checks)
        b->setText(markedRest[n++]);
}

void Mnemonics::applyToTabs(QTabWidget* tabs, QString& taken)
{
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    const QStringList marked = assign(captions, taken);
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setTabText(i, marked[i]);
    for (int i = 0; i < tabs->count(); ++i) {
        QString page = taken;
        apply(tabs->widget(i), page);
    }
}

void Mnemonics::retitle(QAbstractButton* button, const QString& caption)
{
    const QString old = button->text();
    int at = -1;
    for (int i = 0; i + 1 < old.size(); ++i) {
        if (old[i] == u'&' && old[i + 1] != u'&') {
            at = i;
            break;
        }
        if (old[i] == u'&')
            ++i;
    }
    const QString plainOld = QString(old).remove(u'&');
    if (at >= 0 && at < caption.size() && caption.left(at) == plainOld.left(at)
        && caption[at] == plainOld[at])
        button->setText(caption.left(at) + u'&' + caption.mid(at));
    else
        button->setText(caption);
}
