#pragma once

#include <QGroupBox>

#include <array>

class QCheckBox;
class QLineEdit;

// The group box of one form of classes: groups, group size (not for
// lectures), total hours and combined coefficient (read-only, shaded), the
// four condition check boxes and the English multiplier. Control names are
// `namePrefix` ("DB" on the courses page, "" in the dialog) plus the
// form's names: EditWLG, EditC_s, EditWGW, EditWWSP, CheckBoxWsplW_Sob …
class FormOfClassesBox : public QGroupBox {
    Q_OBJECT
public:
    FormOfClassesBox(int form, const QString& namePrefix, const QString& caption, QWidget* parent = nullptr);

    QLineEdit* groups() const { return groups_; }
    QLineEdit* groupSize() const { return groupSize_; } // null for lectures
    QLineEdit* total() const { return total_; }
    QLineEdit* coefficient() const { return coefficient_; }
    const std::array<QCheckBox*, 4>& conditions() const { return conditions_; }
    QLineEdit* english() const { return english_; }

private:
    QLineEdit* groups_ = nullptr;
    QLineEdit* groupSize_ = nullptr;
    QLineEdit* total_ = nullptr;
    QLineEdit* coefficient_ = nullptr;
    std::array<QCheckBox*, 4> conditions_{};
    QLineEdit* english_ = nullptr;
};

// Read-only with the shaded background of a computed field.
void makeComputedField(QLineEdit* edit);
