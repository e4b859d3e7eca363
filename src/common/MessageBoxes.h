#pragma once

class QString;
class QWidget;

// Every dialog of the program goes through the installed instance, so that a
// test can put a recording fake in place and never block on a modal box.
class MessageBoxes {
public:
    // The answers to "Zapisać zmiany?": Tak, Nie, Anuluj.
    enum class SaveAnswer { Save, Discard, Cancel };

    virtual ~MessageBoxes() = default;

    // Error icon, one OK button, captioned with the application title.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // Information icon, one OK button, captioned with the application title.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // Yes/No question captioned "Potwierdź usunięcie"; true only for Yes.
    virtual bool confirmDeletion(QWidget* parent, const QString& question) = 0;
    // No icon, one OK button, captioned with the application title.
    virtual void plain(QWidget* parent, const QString& text) = 0;
    // Question icon, buttons Tak / Nie / Anuluj, captioned with the
    // application title; Escape and closing the box answer Anuluj.
    virtual SaveAnswer askToSave(QWidget* parent, const QString& question) = 0;
    // Question icon, buttons Tak / Nie, captioned with the application
    // title; true only for Tak (Escape and closing the box answer Nie).
    virtual bool ask(QWidget* parent, const QString& question) = 0;

    // The installed instance; the real message boxes unless a test installed others.
    static MessageBoxes& current();
    // Installs boxes (not owned); nullptr puts the real message boxes back.
    static void install(MessageBoxes* boxes);

protected:
    MessageBoxes() = default;
    MessageBoxes(const MessageBoxes&) = default;
    MessageBoxes& operator=(const MessageBoxes&) = default;
};
