#pragma once

#include "common/MessageBoxes.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// Records every message box instead of showing it; deletion questions are
// answered from a queue of scripted answers, No when the queue is empty, and
// "Zapisać zmiany?" from its own queue, Anuluj when that is empty.
class RecordingMessageBoxes : public MessageBoxes {
public:
    enum class Kind { Error, Information, ConfirmDeletion, Plain, AskToSave, Ask };

    struct Call {
        Kind kind;
        QString text;
        QPointer<QWidget> parent;
    };

    void error(QWidget* parent, const QString& text) override;
    void information(QWidget* parent, const QString& text) override;
    bool confirmDeletion(QWidget* parent, const QString& question) override;
    void plain(QWidget* parent, const QString& text) override;
    SaveAnswer askToSave(QWidget* parent, const QString& question) override;
    // Answered from the queue of the deletion questions (Nie when empty).
    bool ask(QWidget* parent, const QString& question) override;

    // The answer of the next deletion question not yet scripted.
    void answerNextConfirmation(bool yes) { answers_.append(yes); }
    qsizetype pendingAnswers() const { return answers_.size() + saveAnswers_.size(); }
    void answerNextSaveQuestion(SaveAnswer answer) { saveAnswers_.append(answer); }

    // Runs while a box "is shown", e.g. to look at a window in that moment.
    void setOnCall(std::function<void(const Call&)> onCall) { onCall_ = std::move(onCall); }

    const QList<Call>& calls() const { return calls_; }
    qsizetype count() const { return calls_.size(); }
    qsizetype count(Kind kind) const;
    // The last call; throws std::logic_error when no box was shown.
    const Call& last() const;
    QStringList texts() const;
    QStringList texts(Kind kind) const;
    // Forgets the recorded calls and the scripted answers.
    void clear();

private:
    void record(Kind kind, QWidget* parent, const QString& text);

    QList<Call> calls_;
    QList<bool> answers_;
    QList<SaveAnswer> saveAnswers_;
    std::function<void(const Call&)> onCall_;
};

const char* kindName(RecordingMessageBoxes::Kind kind);
