#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;
class LengthValidator;

// Keeps a line edit's text within its column's length without ever cutting
// a text. QLineEdit's own maxLength truncates a paste silently; this refuses
// a key or a paste that would make the text too long whole, leaving the text
// as it was, and tells the user why: a tooltip at the edit and a note in the
// status bar of the main window, never a message box. A validator the edit
// already has keeps working: the limit is checked first, then that validator.
class LengthLimit : public QObject {
    Q_OBJECT
public:
    // Limits edit to maximum characters; caption names the field in the hint
    // (empty: the caption of the edit's label). Applying again updates the
    // limit and takes in a validator set on the edit since.
    static LengthLimit* apply(QLineEdit* edit, int maximum, const QString& caption = {});
    // Moves every line edit of window whose maxLength was set (in its form)
    // onto a LengthLimit of that length.
    static void applyToMaxLengths(QWidget* window);
    // The limit installed on edit, if any.
    static LengthLimit* of(const QLineEdit* edit);

    int maximum() const { return maximum_; }
    // The hint naming the field and its limit.
    QString hint() const;
    // The hint last shown for a refused input (empty: none yet).
    QString lastHint() const { return lastHint_; }

Q_SIGNALS:
    void hinted(const QString& text);

private:
    LengthLimit(QLineEdit* edit, int maximum, const QString& caption);
    void wrapValidator();
    void inputRejected();

    QPointer<QLineEdit> edit_;
    int maximum_;
    QString caption_;
    LengthValidator* validator_ = nullptr;
    QString lastHint_;
};
