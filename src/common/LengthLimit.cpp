/*
 * Puts a validator on a line edit that turns down a change leaving the text over the limit, and
 * explains the refusal. apply() creates or updates the one LengthLimit that lives as a child of
 * the edit. The validator records why it refused, and inputRejected(), run by the edit's signal,
 * reads that record to decide whether to show the hint. A validator found on the edit is kept as
 * the inner one and asked second.
 */
#include "common/LengthLimit.h"

#include "common/NumberFields.h"
#include "common/StatusMessage.h"

#include <QLineEdit>
#include <QToolTip>
#include <QValidator>

// Refuses a text longer than the limit, then asks the edit's own validator,
// if it had one. Remembers whether the last refusal was for the length, so
// that only those refusals bring the hint.
class LengthValidator : public QValidator {
public:
    LengthValidator(int maximum, QObject* parent) : QValidator(parent), maximum_(maximum) {}

    void setMaximum(int maximum) { maximum_ = maximum; }
    void setInner(const QValidator* inner) { inner_ = inner; }
    const QValidator* inner() const { return inner_; }
    bool refusedForLength() const { return tooLong_; }

    State validate(QString& input, int& pos) const override
    {
        // Set anew at each call, so a refusal by the inner validator does not pass for one of
        // length. A limit of 10 accepts 10 characters and refuses 11.
        tooLong_ = input.size() > maximum_;
        if (tooLong_)
            return Invalid;
        return inner_ ? inner_->validate(input, pos) : Acceptable;
    }
    void fixup(QString& input) const override
    {
        if (inner_)
            inner_->fixup(input);
    }

private:
    int maximum_;
    QPointer<const QValidator> inner_;
    mutable bool tooLong_ = false;
};

namespace {
// QLineEdit's default maxLength: no limit set.
constexpr int noMaxLength = 32767;

// "1 znak", "2 znaki", "5 znaków", "22 znaki", "12 znaków".
QString characters(int n)
{
    const int last = n % 10, lastTwo = n % 100;
    if (n == 1)
        return QStringLiteral("1 znak");
    // The last two digits decide: 104 gives "znaki", but 112 ends in 12 and gives "znaków", as
    // does 21, whose last digit is 1.
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return QStringLiteral("%1 znaki").arg(n);
    return QStringLiteral("%1 znaków").arg(n);
}
} // namespace

LengthLimit::LengthLimit(QLineEdit* edit, int maximum, const QString& caption)
    : QObject(edit), edit_(edit), maximum_(maximum), caption_(caption)
{
    validator_ = new LengthValidator(maximum, this);
    connect(edit, &QLineEdit::inputRejected, this, &LengthLimit::inputRejected);
}

LengthLimit* LengthLimit::apply(QLineEdit* edit, int maximum, const QString& caption)
{
    LengthLimit* limit = of(edit);
    if (!limit) {
        limit = new LengthLimit(edit, maximum, caption);
    } else {
        limit->maximum_ = maximum;
        limit->validator_->setMaximum(maximum);
        if (!caption.isEmpty())
            limit->caption_ = caption;
    }
    // The edit's own limit would cut a paste before the validator saw it.
    edit->setMaxLength(noMaxLength);
    limit->wrapValidator();
    return limit;
}

void LengthLimit::applyToMaxLengths(QWidget* window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // An edit already converted has its maxLength back at noMaxLength, so a second call passes
        // over it.
        if (edit->maxLength() < noMaxLength)
            apply(edit, edit->maxLength());
    }
}

LengthLimit* LengthLimit::of(const QLineEdit* edit)
{
    return edit->findChild<LengthLimit*>(QString(), Qt::FindDirectChildrenOnly);
}

void LengthLimit::wrapValidator()
{
    const QValidator* current = edit_->validator();
    // Already in place: taking itself as the inner validator would make validate() call itself
    // without end.
    if (current == validator_)
        return;
    validator_->setInner(current);
    edit_->setValidator(validator_);
}

QString LengthLimit::hint() const
{
    // Looked up at each call, so a label changed later is followed.
    const QString caption = caption_.isEmpty() && edit_ ? NumberFields::captionOf(edit_) : caption_;
    return QStringLiteral("Pole „%1” może mieć najwyżej %2.").arg(caption, characters(maximum_));
}

void LengthLimit::inputRejected()
{
    if (!edit_ || !validator_->refusedForLength())
        return;
    lastHint_ = hint();
    QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), lastHint_, edit_);
    showStatusMessage(edit_, lastHint_);
    Q_EMIT hinted(lastHint_);
}
