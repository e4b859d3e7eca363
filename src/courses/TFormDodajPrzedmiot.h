#pragma once

#include "courses/FormOfClassesControls.h"
#include "data/Wsplkontrolelem.h"

#include <QDialog>

#include <array>
#include <memory>

class Config;
class FieldConventions;
class NumberFields;
class Sesja;
class QComboBox;
class QLineEdit;

namespace Ui {
class TFormDodajPrzedmiot;
}

// "Nowy przedmiot": enters one course into the course list of the Session's
// year and semester, empty or as a copy of the current course, and saves it
// to the database at once.
class TFormDodajPrzedmiot : public QDialog {
    Q_OBJECT
public:
    explicit TFormDodajPrzedmiot(QWidget* parent = nullptr);
    ~TFormDodajPrzedmiot() override;

    // Fill the fields from the current course when shown.
    void setKopia(bool kopia) { kopia_ = kopia; }
    void setSesja(const Sesja* sesja) { sesja_ = sesja; }

    // Runs when the dialog is shown: binds the coefficients and, for a copy,
    // fills the fields.
    void FormShow();
    void BtnNowyPrzedmiotZapiszClick();
    void Button2Click();
    bool validateFormFields();

    void EditNowyPrzedmiotWLGPlanowaChange();
    void EditNowyPrzedmiotCLGPlanowaChange() { recomputeTotalHours(1); }
    void EditNowyPrzedmiotLLGPlanowaChange() { recomputeTotalHours(2); }
    void EditNowyPrzedmiotPLGPlanowaChange() { recomputeTotalHours(3); }
    void EditNowyPrzedmiotLKLGPlanowaChange() { recomputeTotalHours(4); }
    void EditWLGChange() { EditNowyPrzedmiotWLGPlanowaChange(); }
    void EditCLGChange() { EditNowyPrzedmiotCLGPlanowaChange(); }
    void EditLLGChange() { EditNowyPrzedmiotLLGPlanowaChange(); }
    void EditPLGChange() { EditNowyPrzedmiotPLGPlanowaChange(); }
    void EditLKLGChange() { EditNowyPrzedmiotLKLGPlanowaChange(); }
    void EditNowyPrzedmiotLiczbaStudExit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void connectControls();
    void fillChoices(QComboBox* combo, const class CachedDataset& list, const QString& keyField);
    void recomputeTotalHours(int form);
    void recomputeCoefficient(int form);
    void copyCurrentCourse();
    void saveCourse();

    bool kopia_ = false;
    bool shown_ = false;
    const Sesja* sesja_ = nullptr;
    FieldConventions* conventions_ = nullptr;
    NumberFields* numbers_ = nullptr;
    std::unique_ptr<Config> config_;
    WsplkontrolelemTable wspl_{};

    std::unique_ptr<Ui::TFormDodajPrzedmiot> ui;
    std::array<QLineEdit*, 5> planned_{};
    FormsOfClasses forms_{};
};
