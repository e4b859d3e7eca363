/*
 * Every kind of box goes through record(), which stores the call and then runs the hook, if one is
 * set. Questions next take the front answer of a queue: ask() and confirmDeletion() share
 * answers_, so their answers must be scripted in the order the boxes come, while askToSave() has
 * saveAnswers_. Tests then look at calls_ through counts, texts and last().
 */
#include "RecordingMessageBoxes.h"

#include <stdexcept>

void RecordingMessageBoxes::error(QWidget* parent, const QString& text)
{
    record(Kind::Error, parent, text);
}

void RecordingMessageBoxes::information(QWidget* parent, const QString& text)
{
    record(Kind::Information, parent, text);
}

bool RecordingMessageBoxes::confirmDeletion(QWidget* parent, const QString& question)
{
    record(Kind::ConfirmDeletion, parent, question);
    // Looked up after record(), so the hook can still script the answer to the box it is seeing.
    return answers_.isEmpty() ? false : answers_.takeFirst();
}

void RecordingMessageBoxes::plain(QWidget* parent, const QString& text)
{
    record(Kind::Plain, parent, text);
}

MessageBoxes::SaveAnswer RecordingMessageBoxes::askToSave(QWidget* parent, const QString& question)
{
    record(Kind::AskToSave, parent, question);
    return saveAnswers_.isEmpty() ? SaveAnswer::Cancel : saveAnswers_.takeFirst();
}

bool RecordingMessageBoxes::ask(QWidget* parent, const QString& question)
{
    record(Kind::Ask, parent, question);
    return answers_.isEmpty() ? false : answers_.takeFirst();
}

qsizetype RecordingMessageBoxes::count(Kind kind) const
{
    qsizetype n = 0;
    for (const Call& call : calls_)
        n += call.kind == kind ? 1 : 0;
    return n;
}

const RecordingMessageBoxes::Call& RecordingMessageBoxes::last() const
{
    // The reference returned points into calls_; a further box or clear() may invalidate it.
    if (calls_.isEmpty())
        throw std::logic_error("no message box was shown");
    return calls_.constLast();
}

QStringList RecordingMessageBoxes::texts() const
{
    QStringList result;
    for (const Call& call : calls_)
        result.append(call.text);
    return result;
}

QStringList RecordingMessageBoxes::texts(Kind kind) const
{
    QStringList result;
    for (const Call& call : calls_) {
        if (call.kind == kind)
            result.append(call.text);
    }
    return result;
}

void RecordingMessageBoxes::clear()
{
    // The hook in onCall_ stays installed.
    calls_.clear();
    answers_.clear();
    saveAnswers_.clear();
}

void RecordingMessageBoxes::record(Kind kind, QWidget* parent, const QString& text)
{
    // Stored before the hook runs, so count() and last() already include this call there. The
    // parent becomes null once its widget is destroyed.
    calls_.append(Call{kind, text, parent});
    if (onCall_)
        onCall_(calls_.constLast());
}

const char* kindName(RecordingMessageBoxes::Kind kind)
{
    switch (kind) {
    case RecordingMessageBoxes::Kind::Error:
        return "error";
    case RecordingMessageBoxes::Kind::Information:
        return "information";
    case RecordingMessageBoxes::Kind::ConfirmDeletion:
        return "confirmDeletion";
    case RecordingMessageBoxes::Kind::Plain:
        return "plain";
    case RecordingMessageBoxes::Kind::AskToSave:
        return "askToSave";
    case RecordingMessageBoxes::Kind::Ask:
        return "ask";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}
