#pragma once

#include "common/PersonLoad.h"

#include <QWidget>

#include <memory>

class DatasetGridBinding;
class EditBinding;
class FieldConventions;
class NumberFields;
class SearchBox;
class QLineEdit;
class Sesja;

namespace Ui {
class TabSheetProwadzacy;
}

// The staff page of the main window: the faculty's staff of the Session's
// year in a read-only grid, with an edit panel bound to the grid's current
// row. Showing the page again re-reads the staff from the database; unsaved
// edits are first offered for saving.
class TabSheetProwadzacy : public QWidget {
    Q_OBJECT
public:
    explicit TabSheetProwadzacy(QWidget* parent = nullptr);
    ~TabSheetProwadzacy() override;

    void setSesja(const Sesja* sesja);

    // Runs each time the page is shown.
    void TabSheetProwadzacyShow();

    void ButtonOsobaZapiszClick();
    void ButtonOsobaDodajClick();
    void ButtonOsobaUsunClick();
    // "Historia zmian…": the current person's history.
    void ButtonOsobaHistoriaClick();
    void DBGridOsobyTitleClick(const QString& field);
    // The position list closed: the duty becomes the position's default.
    void DBLUComboBoxOsobaStanowiskoExit();
    bool validateProwadzacyTabFields();

    // Unsaved edits of the staff; saving them as the save button does (a
    // refusal is thrown), true when saved.
    bool hasPendingChanges() const;
    bool savePendingChanges();
    // The line naming this page and how many rows wait (empty: none).
    QString pendingDescription() const;
    // Drops the unsaved edits (the user answered Nie).
    void discardPendingChanges();

private:
    // Binds the controls to the data module's datasets (once it exists).
    void bind();
    void enablePanel();
    // Stores every bound edit's text in the row; a text that is not a value
    // of its field stops the save.
    void storeEdits();

    std::unique_ptr<Ui::TabSheetProwadzacy> ui;
    FieldConventions* conventions_;
    NumberFields* numbers_ = nullptr;
    DatasetGridBinding* grid_ = nullptr;
    SearchBox* search_ = nullptr;
    PersonLoad load_;
    QList<EditBinding*> edits_;
    EditBinding* pensum_ = nullptr;
    bool savingEdits_ = false;
    const Sesja* sesja_ = nullptr;
};
