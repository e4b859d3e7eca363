/*
 * Shows messages and questions as modal boxes that block until the user answers. Boxes with Qt's
 * standard buttons go through showBox(); askToSave() and ask() add buttons with fixed Polish
 * captions and read the answer from the button clicked. Texts are shown as plain text throughout.
 */
#include "common/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

int showBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
            QWidget* parent)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    // Database error texts may hold '<' and '&'; they are shown as they are.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    // For standard buttons exec() returns the value of the one pressed, which confirmDeletion()
    // compares with Yes.
    return box.exec();
}

} // namespace

QString QtMessageBoxes::applicationTitle()
{
    QString title = QApplication::applicationDisplayName();
    if (title.isEmpty())
        title = QApplication::applicationName();
    return title.isEmpty() ? QStringLiteral("ZEP3") : title;
}

void QtMessageBoxes::error(QWidget* parent, const QString& text)
{
    showBox(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, QMessageBox::Ok, parent);
}

void QtMessageBoxes::information(QWidget* parent, const QString& text)
{
    showBox(QMessageBox::Information, applicationTitle(), text, QMessageBox::Ok, QMessageBox::Ok, parent);
}

bool QtMessageBoxes::confirmDeletion(QWidget* parent, const QString& question)
{
    // No is the default, so that a stray Enter deletes nothing; Escape and
    // closing the box answer No as well.
    const int answer = showBox(QMessageBox::NoIcon, QStringLiteral("Potwierdź usunięcie"), question,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No, parent);
    return answer == QMessageBox::Yes;
}

void QtMessageBoxes::plain(QWidget* parent, const QString& text)
{
    showBox(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, QMessageBox::Ok, parent);
}

MessageBoxes::SaveAnswer QtMessageBoxes::askToSave(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), question, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    // Alt+T, Alt+N and Alt+A answer, as the keys of Qt's own Polish buttons do
    QPushButton* yes = box.addButton(QStringLiteral("&Tak"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nie"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("&Anuluj"), QMessageBox::RejectRole);
    // Enter saves, the choice that loses nothing.
    box.setDefaultButton(yes);
    // Escape and closing the box count as a click on Anuluj, so neither saves nor drops the
    // changes.
    box.setEscapeButton(cancel);
    box.exec();
    // With buttons of our own the return value of exec() says nothing usable, so the clicked
    // button is compared by pointer. The box owns the buttons, so this must happen before it goes
    // out of scope.
    if (box.clickedButton() == yes)
        return SaveAnswer::Save;
    if (box.clickedButton() == no)
        return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

bool QtMessageBoxes::ask(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), question, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
    // Enter agrees here, unlike in confirmDeletion(); Escape and closing the box decline.
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
