#pragma once

#include <QHash>
#include <QObject>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

// The field conventions every input window follows: red marking of missing
// entries, the normal colour back when a field is left, a lone "0" cleared
// when a number field is entered and "0" filled in when it is left empty.
//
// A window keeps one instance and tells it, per control, what to run when the
// control gains or loses the input focus. The static helpers carry the names
// of the windows' own handlers, so a window's handler can be a one-line call
// to them.
//
// Only the user's moves count as entering and leaving: focus that goes to
// another window (a message box opening) or to a popup (a combo box's list)
// and comes back runs nothing, and a handler that moves the focus itself is
// not re-entered.
//
// Red is the palette's Base and Button roles of the control itself. A line
// edit and an editable combo box paint their field with Base; a non-editable
// combo box paints itself with Button (shaded by the style). Reading the
// control's palette tells whether it is marked.
class FieldConventions : public QObject {
    Q_OBJECT
public:
    class Check;

    explicit FieldConventions(QObject* parent);

    // Runs handler when the user moves the focus into w; several handlers of
    // one control run in the order they were added.
    void onEnter(QWidget* w, std::function<void()> handler);
    // Runs handler when the user moves the focus out of w.
    void onLeave(QWidget* w, std::function<void()> handler);

    // The normal colour back on leaving an edit or a choice list.
    void restoreColourOnLeave(QWidget* w);
    // "0" becomes "" on entering e; beforeClear runs first, whatever the text.
    void clearZeroOnEnter(QLineEdit* e, std::function<void()> beforeClear = {});
    // "" becomes "0" on leaving e; beforeFill runs first, whatever the text.
    void fillZeroOnLeave(QLineEdit* e, std::function<void()> beforeFill = {});

    // Pure red, QColor(255, 0, 0).
    static void markMissing(QWidget* w);
    // The application palette's normal colours for this kind of control.
    static void markNormal(QWidget* w);
    static bool isMarkedMissing(const QWidget* w);

    // The handlers of the windows, one control each; null is ignored.
    static void przywrocKolorPolaEdit(QWidget* w);
    static void przywrocKolorPolaDBCombo(QWidget* w);
    // A text of exactly "0" becomes empty.
    static void CzyscEdit(QLineEdit* e);
    // An exactly empty text becomes "0".
    static void AutoWypelnijEditInt(QLineEdit* e);
    // Puts the dataset behind e into edit mode first, so that the "0" reaches
    // the field of the current row, then fills as AutoWypelnijEditInt.
    static void AutoWypelnijDBEditInt(QLineEdit* e, const std::function<void()>& putDatasetIntoEditMode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Handlers {
        std::vector<std::function<void()>> enter;
        std::vector<std::function<void()>> leave;
    };

    Handlers& handlersOf(QWidget* w);

    QHash<QObject*, Handlers> handlers_;
    bool running_ = false;
};

// The field check of a window: every field is tested, also after one has
// failed; each failing control is marked red, passing controls keep their
// colour (a red one stays red until the user leaves it).
class FieldConventions::Check {
public:
    // Fails when the text is exactly empty; blanks count as content.
    Check& text(QLineEdit* e);
    // Fails when nothing is chosen: no current item, or, when hasChoice is
    // given, when it says the bound key value is null.
    Check& choice(QComboBox* c, const std::function<bool()>& hasChoice = {});
    // Fails when ok is false; for the window's own rules.
    Check& require(QWidget* w, bool ok);

    // True when no field failed.
    bool passed() const { return passed_; }

private:
    bool passed_ = true;
};
