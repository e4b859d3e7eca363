#pragma once

#include "courses/FormOfClassesControls.h"
#include "data/Wsplkontrolelem.h"

#include <QWidget>

#include <array>
#include <memory>

class Config;
class CoursesGridModel;
class DatasetGridBinding;
class FieldConventions;
class NumberFields;
class Sesja;
class QLineEdit;

namespace Ui {
class TabSheetPrzedmiot;
}

// The courses page of the main window: the faculty's courses of the year
// and semester in a grid, the current course edited in place below it, with
// total hours and combined coefficients recomputed as the user types.
class TabSheetPrzedmiot : public QWidget {
    Q_OBJECT
public:
    explicit TabSheetPrzedmiot(QWidget* parent = nullptr);
    ~TabSheetPrzedmiot() override;

    void setSesja(const Sesja* sesja);

    // Runs each time the page is shown: opens the datasets with the
    // Session's faculty, year and semester and binds the controls.
    void TabSheetPrzedmiotShow();

    // Button and grid handlers.
    void BtnZapiszZmPrzedmiotuClick();
    void BtnPrzedmiotUsunClick();
    void BtnPrzedmiotDodajClick();
    void BtnShowRaportSprawdzClick();
    // "Wklej z arkusza" (grid menu, Ctrl+V): new courses from rows of a
    // spreadsheet on the clipboard.
    void pasteFromSpreadsheet();
    // "Historia zmian…": the current course's history with its lecturers'.
    void BtnPrzedmiotHistoriaClick();
    void DBGridPrzedmiotyTitleClick(const QString& field);
    // True when the current course's mandatory fields are filled; marks the others red.
    bool validatePrzedmiotTabFields();

    // Unsaved course or lecturer edits; saving them as the page's save
    // buttons do (a refusal is shown or thrown), true when all were saved.
    bool hasPendingChanges() const;
    bool savePendingChanges();
    // The line naming this page and how many rows wait (empty: none).
    QString pendingDescription() const;

    // The combined lecture coefficient, run when the number of students is left.
    void WsplWControlChange() { recomputeCoefficient(0, true); }
    void DBEditLiczbaStudentowExit();

    // The coefficient list of the latest show (null before the first).
    const Config* config() const { return config_.get(); }

Q_SIGNALS:
    // "Sprawdź pokrycie godzin": the data-check report is wanted.
    void checkCoverageRequested();

private:
    void connectControls();
    void bindControls();
    void installDatasetEvents();
    void recomputeTotalHours(int form);
    // byUser: the user changed an input of the form (rather than another
    // course being shown).
    void recomputeCoefficient(int form, bool byUser);
    // The detail panel edits the current course in place.
    void keepCurrentInEditMode();
    void showSaveMarked(bool marked);
    void updateSaveCaption();
    void showCurrentInGrid();
    bool hasCurrentCourse() const;
    void reportError(const QString& text);

    const Sesja* sesja_ = nullptr;
    FieldConventions* conventions_ = nullptr;
    NumberFields* numbers_ = nullptr;
    bool bound_ = false;

    std::unique_ptr<Config> config_;
    WsplkontrolelemTable wspl_{};

    std::unique_ptr<Ui::TabSheetPrzedmiot> ui;
    CoursesGridModel* gridModel_ = nullptr;
    DatasetGridBinding* grid_ = nullptr;
    std::array<QLineEdit*, 5> planned_{};
    FormsOfClasses forms_{};
};
