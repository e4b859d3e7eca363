#pragma once

#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QWidget;

// The controls of one form of classes' group box in a window built from its
// Designer file: groups, group size (not for lectures), total hours and
// combined coefficient (read-only, shaded), the four condition check boxes
// and the English multiplier. Control names are `namePrefix` ("DB" on the
// courses page, "" in the dialog) plus the form's names: GroupBoxW, EditWLG,
// EditC_s, EditWGW, EditWWSP, CheckBoxWsplW_Sob … EditWsplW_Ang1.
class FormOfClassesControls {
public:
    FormOfClassesControls() = default;
    // Finds the controls of `form` in `window` and shades the computed
    // fields; a control missing from the window's file is a build fault.
    FormOfClassesControls(const QWidget* window, int form, const QString& namePrefix);

    QGroupBox* box() const { return box_; }
    QLineEdit* groups() const { return groups_; }
    QLineEdit* groupSize() const { return groupSize_; } // null for lectures
    QLineEdit* total() const { return total_; }
    QLineEdit* coefficient() const { return coefficient_; }
    const std::array<QCheckBox*, 4>& conditions() const { return conditions_; }
    QLineEdit* english() const { return english_; }

private:
    QGroupBox* box_ = nullptr;
    QLineEdit* groups_ = nullptr;
    QLineEdit* groupSize_ = nullptr;
    QLineEdit* total_ = nullptr;
    QLineEdit* coefficient_ = nullptr;
    std::array<QCheckBox*, 4> conditions_{};
    QLineEdit* english_ = nullptr;
};

// The five forms' controls of a window, in the order w, c, l, p, lk.
using FormsOfClasses = std::array<FormOfClassesControls, 5>;
FormsOfClasses formsOfClassesIn(const QWidget* window, const QString& namePrefix);

// Read-only with the shaded background of a computed field.
void makeComputedField(QLineEdit* edit);
