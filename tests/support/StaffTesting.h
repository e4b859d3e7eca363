#pragma once

// Helpers shared by the staff and the lecturers tests: the data on top of the small faculty
// and the moves of a user in edits, lists and grids.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

// Persons 3 "Nowak" (empty title), 4 "nowak" and 5 "adamski" (a long
// position) of faculty 1, person 6 of faculty 2; a position with no default
// duty; a department with a long name; Nowak teaches course 1 too.
inline QString staffFixture()
{
    return QStringLiteral(R"(
INSERT INTO tytul (idTytul, opis) VALUES (5, '');
INSERT INTO stanowisko (idStanowisko, opis, pensum, kolejnosc) VALUES (5, 'asystent', NULL, 5),
  (7, 'starszy wykładowca w Studium Języków Obcych', 360, 7);
INSERT INTO zaklad (idZaklad, opis, idWydzial) VALUES
  (4, 'Zakład Projektowania Systemów Elektroenergetycznych i Automatyki Zabezpieczeniowej', 1);
INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok) VALUES
  (3, 'Adam', 'Nowak', 240, 4, 1, 3, 5, 1, '2026'),
  (4, 'Ewa', 'nowak', 240, 1, 1, 3, 4, 1, '2026'),
  (5, 'Piotr', 'adamski', 360, 1, 1, 7, 4, 1, '2026'),
  (6, 'Olaf', 'Wiśniewski', 240, 3, 2, 3, 3, 1, '2026');
INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, c_g, p_g, l_g, l_lk, wydzial) VALUES (1, 3, NULL, NULL, NULL, NULL, NULL, '1');
UPDATE przedmiot SET wsp_w = 1.5, wsp_c = 1.2 WHERE idPrzedmiot = 1;
)");
}

// Focus, select all, type: as the user replaces an edit's text.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // keyClicks asserts on characters outside Latin-1: send the text itself
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// Moves the focus on with Tab, leaving the focused control.
inline void leaveField(QWidget* w) { QTest::keyClick(w, Qt::Key_Tab); }

// Opens the list and picks the entry shown as text with the keyboard.
inline void chooseInList(QComboBox* box, const QString& text)
{
    const int row = box->findText(text);
    QVERIFY2(row >= 0, qPrintable(text));
    box->showPopup();
    QAbstractItemView* view = box->view();
    view->setCurrentIndex(box->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Opens the list and closes it again without choosing.
inline void openAndCloseList(QComboBox* box)
{
    box->showPopup();
    box->hidePopup();
    QCoreApplication::processEvents();
}

inline QStringList columnTexts(QTableView* grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        texts << grid->model()->index(r, column).data().toString();
    return texts;
}

inline QStringList columnTitles(QTableView* grid)
{
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return titles;
}

inline void clickTitle(QTableView* grid, int column)
{
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 4));
}

inline void selectGridRow(QTableView* grid, int row)
{
    grid->setCurrentIndex(grid->model()->index(row, 0));
}
