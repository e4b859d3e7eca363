#pragma once

#include <QString>
#include <QStringList>

class QAbstractButton;
class QTabWidget;
class QWidget;

// Alt+letter access keys for every button, check box and labelled field of
// a window, so that all of it can be worked from the keyboard. The letters
// are chosen, not written into each caption, so that captions keep their
// exact wording and a letter is never given twice in what is shown at once.
class Mnemonics {
public:
    // Marks one letter of each text with '&': the first letter of one of its
    // words where that is free, else any free letter or digit (ASCII only, so
    // that every keyboard layout types it). Letters are free when no earlier
    // text and no letter of `taken` (lower case) holds them; a text that has
    // a '&' already keeps it and takes its letter. A text with no free letter
    // stays unmarked. `taken` gains the letters given.
    static QStringList assign(const QStringList& texts, QString& taken);

    // Gives access keys within `scope`: push buttons first, then labels of a
    // field (with a buddy), group box titles, then check boxes and radio
    // buttons. Widgets of
    // `skip` (a nested scope, such as a page of a tab widget) are left out.
    static void apply(QWidget* scope, QString& taken, const QWidget* skip = nullptr);

    // The tab captions of `tabs`, then each page as a scope of its own next to
    // the tab captions, which are shown with every page.
    static void applyToTabs(QTabWidget* tabs, QString& taken);

    // Sets a new caption and keeps the access key on the same letter when
    // the new caption has it at the same place (as "Zapisz zmiany" and
    // "Zapisz zmiany!").
    static void retitle(QAbstractButton* button, const QString& caption);

    // The letter marked in `text` (lower case), or a null character.
    static QChar letterOf(const QString& text);
};
