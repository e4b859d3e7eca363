#pragma once

#include <QLineEdit>
#include <QStringList>

class CachedDataset;

// The "Szukaj…" box above a grid: as the user types, the dataset shows only
// the rows whose given fields contain the text, without regard to letter
// case or diacritics. It filters the dataset itself, so that everything
// bound to it (the grid, the edits below it, saving, sorting) follows.
// Ctrl+F in the window of `scope`, while `scope` is shown, moves to the box;
// Esc empties it.
class SearchBox : public QLineEdit {
    Q_OBJECT
public:
    SearchBox(CachedDataset& dataset, QStringList fields, QWidget* scope);

    // Puts a new box straight above `grid` in the grid's layout.
    static SearchBox* placeAbove(QWidget* grid, CachedDataset& dataset, QStringList fields, QWidget* scope);

    // Filters the dataset by the box's text again: after another window
    // filtered the same dataset, or it was read again.
    void apply();
    // Shows every row again without emptying the box (a window closing
    // leaves the shared dataset unfiltered).
    void release();

Q_SIGNALS:
    // The dataset shows the rows of the box's text now.
    void filtered();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textTyped();

    CachedDataset& dataset_;
    QStringList fields_;
    QString applied_;
};
