/*
 * Builds the group box for one form of classes: narrow number edits, two of them for computed
 * values, four condition check boxes and the English edit. The constructor creates and places the
 * controls but fills in no values. Object names are composed from the window's prefix and the
 * form's letters, so a change to either changes the names by which controls can be found.
 */
#include "courses/FormOfClassesBox.h"

#include "courses/CourseForms.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// Without focus the field is skipped by Tab and by clicks, and the window colour as its background
// sets it apart from editable ones.
void makeComputedField(QLineEdit* edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}

FormOfClassesBox::FormOfClassesBox(int form, const QString& namePrefix, const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent)
{
    // The index is not checked, so form must be 0 to 4.
    const CourseForm& f = courseForms()[size_t(form)];
    setObjectName(QStringLiteral("GroupBox%1%2").arg(namePrefix, f.letter));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    const auto numberEdit = [&](const QString& name, const QString& label, int row, int column) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMaximumWidth(48);
        auto* caption = new QLabel(label, this);
        caption->setBuddy(edit);
        grid->addWidget(caption, row, column);
        grid->addWidget(edit, row, column + 1);
        return edit;
    };

    groups_ = numberEdit(namePrefix + QStringLiteral("Edit%1LG").arg(f.letter), QStringLiteral("LG"), 0, 0);
    // Lectures get no group-size edit, so groupSize_ is assigned only for the other forms.
    if (form != FormW) {
        groupSize_ = numberEdit(namePrefix + QStringLiteral("Edit%1_s").arg(f.checkLetter), QStringLiteral("L"), 1, 0);
    }
    total_ = numberEdit(namePrefix + QStringLiteral("Edit%1GW").arg(f.letter), QStringLiteral("GW"), 0, 2);
    makeComputedField(total_);
    coefficient_ = numberEdit(namePrefix + QStringLiteral("Edit%1WSP").arg(f.letter), QStringLiteral("WSP"), 1, 2);
    makeComputedField(coefficient_);

    // Same order as the first four coefficientKinds(), because coefficients are bound to check
    // boxes by position.
    static const char* const suffixes[4] = {"Sob", "Nie", "Doj", "Po21"};
    static const char* const captions[4] = {"Sobota", "Niedziela", "Dojazd", "Po 21"};
    for (int k = 0; k < 4; ++k) {
        auto* box = new QCheckBox(QString::fromUtf8(captions[k]), this);
        box->setObjectName(namePrefix + QStringLiteral("CheckBoxWspl%1_%2").arg(f.checkLetter, QLatin1String(suffixes[k])));
        // Two boxes a line from row 2 on: k = 3 lands in row 3, column 2.
        grid->addWidget(box, 2 + k / 2, (k % 2) * 2, 1, 2);
        conditions_[size_t(k)] = box;
    }
    // The long caption spans the first two columns, so that the box stays
    // narrow enough for three boxes a line on the courses page.
    english_ = new QLineEdit(this);
    english_->setObjectName(namePrefix + QStringLiteral("EditWspl%1_Ang1").arg(f.checkLetter));
    english_->setMaximumWidth(48);
    auto* englishCaption = new QLabel(QStringLiteral("Angielski"), this);
    englishCaption->setBuddy(english_);
    grid->addWidget(englishCaption, 4, 0, 1, 2);
    grid->addWidget(english_, 4, 2, 1, 2);
}
