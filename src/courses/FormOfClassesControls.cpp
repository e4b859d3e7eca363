/*
 * Looks up the controls of a form of classes by names put together from a prefix and the form's
 * letters, and keeps pointers to them without owning them. The group box is searched for in the
 * whole window, the other controls only inside that box. The pointers hold only as long as the
 * window's controls live.
 */
#include "courses/FormOfClassesControls.h"

#include "courses/CourseForms.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

template <typename T> T* control(const QWidget* window, const QString& name)
{
    // A missing or wrongly typed control ends the program here, so callers use the result without
    // a null test.
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("%s has no control %s", qPrintable(window->objectName()), qPrintable(name));
    return found;
}

} // namespace

void makeComputedField(QLineEdit* edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette palette = edit->palette();
    // The shade comes from the edit's own palette, so it follows the current style.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}

FormOfClassesControls::FormOfClassesControls(const QWidget* window, int form, const QString& namePrefix)
{
    const CourseForm& f = courseForms()[size_t(form)];
    // The prefix stands after "GroupBox" here but before the other names: with "DB" and letter W,
    // GroupBoxDBW holds DBEditWLG.
    box_ = control<QGroupBox>(window, QStringLiteral("GroupBox%1%2").arg(namePrefix, f.letter));
    groups_ = control<QLineEdit>(box_, namePrefix + QStringLiteral("Edit%1LG").arg(f.letter));
    if (form != FormW)
        groupSize_ = control<QLineEdit>(box_, namePrefix + QStringLiteral("Edit%1_s").arg(f.checkLetter));
    total_ = control<QLineEdit>(box_, namePrefix + QStringLiteral("Edit%1GW").arg(f.letter));
    makeComputedField(total_);
    coefficient_ = control<QLineEdit>(box_, namePrefix + QStringLiteral("Edit%1WSP").arg(f.letter));
    makeComputedField(coefficient_);
    // The order is the index order of conditions(); TFormDodajPrzedmiot saves by the same indices,
    // so both must change together.
    static const char* const suffixes[4] = {"Sob", "Nie", "Doj", "Po21"};
    for (size_t k = 0; k < 4; ++k)
        conditions_[k] = control<QCheckBox>(
            box_, namePrefix + QStringLiteral("CheckBoxWspl%1_%2").arg(f.checkLetter, QLatin1String(suffixes[k])));
    english_ = control<QLineEdit>(box_, namePrefix + QStringLiteral("EditWspl%1_Ang1").arg(f.checkLetter));
}

FormsOfClasses formsOfClassesIn(const QWidget* window, const QString& namePrefix)
{
    FormsOfClasses forms;
    for (size_t f = 0; f < forms.size(); ++f)
        forms[f] = FormOfClassesControls(window, int(f), namePrefix);
    return forms;
}
