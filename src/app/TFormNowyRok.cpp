/*
 * Lets a faculty user preview, then create, a copy of the session's academic year under a later
 * one. setSesja fills the target years and runs the first preview; a changed year or tick box runs
 * it again. Preview and creation both read the controls through options(), so they follow the same
 * choices. The signal handlers show errors through runShowingErrors, while setSesja lets them
 * reach its caller.
 */
#include "app/TFormNowyRok.h"

#include "common/ErrorText.h"
#include "common/MessageBoxes.h"
#include "common/Mnemonics.h"
#include "common/Sesja.h"
#include "data/DatasetError.h"
#include "data/TZEPMainDataModule.h"

#include "ui_TFormNowyRok.h"

namespace {

// A year is held as its first calendar year: 2025 gives "2025/2026".
QString yearText(int rok) { return QStringLiteral("%1/%2").arg(rok).arg(rok + 1); }

// A group of the preview with its count in the caption; the group is open
// when it asks for the user's attention.
void addGroup(QTreeWidget* tree, const QString& caption, const QList<NewYearItem>& items, bool open)
{
    // The tree owns the group and the group its items, so clear() on the tree frees them all. An
    // empty list still gets its caption, ending in ": 0".
    auto* group = new QTreeWidgetItem(tree, {QStringLiteral("%1: %2").arg(caption).arg(items.size())});
    for (const NewYearItem& item : items)
        new QTreeWidgetItem(group, {item.text});
    group->setExpanded(open && !items.isEmpty());
}

} // namespace

TFormNowyRok::TFormNowyRok(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormNowyRok>())
{
    ui->setupUi(this);
    // Until setSesja has run, showPreview returns early, so these signals read nothing from the
    // database.
    for (QCheckBox* box : {ui->CheckBoxOsoby, ui->CheckBoxZimowy, ui->CheckBoxLetni, ui->CheckBoxPrzypisania})
        connect(box, &QCheckBox::toggled, this, [this] { runShowingErrors(this, [this] { showPreview(); }); });
    connect(ui->ComboBoxRokDocelowy, &QComboBox::currentIndexChanged, this,
            [this] { runShowingErrors(this, [this] { showPreview(); }); });
    connect(ui->ButtonUtworz, &QPushButton::clicked, this, [this] { runShowingErrors(this, [this] { ButtonUtworzClick(); }); });
    connect(ui->ButtonZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // every control reachable with Alt+letter, as in the other windows
    QString keys;
    Mnemonics::apply(this, keys);
}

TFormNowyRok::~TFormNowyRok() = default;

void TFormNowyRok::setSesja(const Sesja* sesja)
{
    sesja_ = sesja;
    if (!sesja_)
        return;
    ui->LabelRokZrodlowyWartosc->setText(yearText(sesja_->rok()));
    {
        // Unblocked, clear() and the first addItem could each change the current index and run a
        // preview, clear() with no year chosen. The one call after the block replaces them.
        const QSignalBlocker quiet(ui->ComboBoxRokDocelowy);
        ui->ComboBoxRokDocelowy->clear();
        // For 2025 this offers 2026/2027 to 2030/2031; the first year is kept as item data, which
        // options() reads back.
        for (int rok = sesja_->rok() + 1; rok <= sesja_->rok() + 5; ++rok)
            ui->ComboBoxRokDocelowy->addItem(yearText(rok), rok);
    }
    showPreview();
}

// Dereferences sesja_ unchecked, so callers must test it first.
NewYearOptions TFormNowyRok::options() const
{
    NewYearOptions o;
    o.idWydzial = sesja_->user().idWydzial();
    o.idUser = sesja_->user().idUser();
    o.fromYear = sesja_->rok();
    o.toYear = ui->ComboBoxRokDocelowy->currentData().toInt();
    o.staff = ui->CheckBoxOsoby->isChecked();
    o.winterCourses = ui->CheckBoxZimowy->isChecked();
    o.summerCourses = ui->CheckBoxLetni->isChecked();
    o.assignments = ui->CheckBoxPrzypisania->isChecked();
    return o;
}

void TFormNowyRok::showPreview()
{
    ui->TreeWidgetPodglad->clear();
    // Disabled before the plan is read: if plan() throws, the button stays off beside an empty
    // tree.
    ui->ButtonUtworz->setEnabled(false);
    if (!sesja_ || sesja_->user().isDepartmentUser())
        return;
    const NewYearOptions o = options();
    NewAcademicYear newYear(TZEPMainDataModule::instance().LOCALZEP(), o);
    const NewYearPlan plan = newYear.plan();
    const QString target = yearText(o.toYear);
    QTreeWidget* tree = ui->TreeWidgetPodglad;
    addGroup(tree, QStringLiteral("Osoby do utworzenia"), plan.personsToCreate, false);
    addGroup(tree, QStringLiteral("Osoby już zapisane w roku %1 (pominięte)").arg(target), plan.personsExisting, false);
    addGroup(tree, QStringLiteral("Osoby niejednoznaczne (pominięte, do sprawdzenia)"), plan.personsAmbiguous, true);
    addGroup(tree, QStringLiteral("Przedmioty do utworzenia"), plan.coursesToCreate, false);
    addGroup(tree, QStringLiteral("Przedmioty już zapisane w roku %1 (pominięte)").arg(target), plan.coursesExisting,
             false);
    addGroup(tree, QStringLiteral("Przedmioty niejednoznaczne (pominięte, do sprawdzenia)"), plan.coursesAmbiguous, true);
    // Each arg() fills the lowest marker still left, so the calls follow the numbers, not the
    // places in the text: target comes ninth and fills both %9, and only then is %10 filled.
    ui->LabelPodglad->setText(
        QStringLiteral("Do utworzenia — osoby: %1, przedmioty: %2, przypisania prowadzących: %3.\n"
                       "Pominięte, bo już są w roku %9 — osoby: %4, przedmioty: %5, przypisania: %6.\n"
                       "Niejednoznaczne, do sprawdzenia — osoby: %7, przedmioty: %8.\n"
                       "Przypisania bez odpowiednika osoby lub przedmiotu w roku %9: %10.")
            .arg(plan.personsToCreate.size())
            .arg(plan.coursesToCreate.size())
            .arg(plan.assignmentsToCreate)
            .arg(plan.personsExisting.size())
            .arg(plan.coursesExisting.size())
            .arg(plan.assignmentsExisting)
            .arg(plan.personsAmbiguous.size())
            .arg(plan.coursesAmbiguous.size())
            .arg(target)
            .arg(plan.assignmentsWithoutMatch));
    // Ambiguous entries alone do not enable the button, but assignments alone do: 0 persons, 0
    // courses and 3 assignments turn it on.
    ui->ButtonUtworz->setEnabled(!plan.personsToCreate.isEmpty() || !plan.coursesToCreate.isEmpty()
                                 || plan.assignmentsToCreate > 0);
}

void TFormNowyRok::ButtonUtworzClick()
{
    // Checked again because this method is public and can be called without the button; the
    // exception's text is what the user sees.
    if (!sesja_ || sesja_->user().isDepartmentUser())
        throw DatasetError(QStringLiteral("Nowy rok akademicki może przygotować tylko użytkownik wydziału."));
    const NewYearOptions o = options();
    NewAcademicYear newYear(TZEPMainDataModule::instance().LOCALZEP(), o, TZEPMainDataModule::instance().changeHistory());
    const NewYearResult result = newYear.create();
    MessageBoxes::current().information(
        this, QStringLiteral("Przygotowano rok akademicki %1. Utworzono — osoby: %2, przedmioty: %3, przypisania "
                             "prowadzących: %4.\nAby pracować na nowym roku, uruchom program ponownie i wybierz "
                             "przy logowaniu rok %1.")
                  .arg(yearText(o.toYear))
                  .arg(result.personsCreated)
                  .arg(result.coursesCreated)
                  .arg(result.assignmentsCreated));
    // The plan is read again, so the groups, counts and button reflect the database after the
    // creation.
    showPreview();
}
