/*
 * Runs the dialog that collects a new person's data and adds it as a row to the shared staff
 * dataset. Showing the dialog opens the lists and fills the choices; the save checks the fields,
 * reads the duty as a number, and hands the row to saveNewRow. The choices are bound to no row, so
 * nothing typed reaches the dataset before the save. The department filter belongs to the shared
 * data module, so it must be taken off however the dialog ends; closed_ makes that happen once.
 */
#include "staff/TFormDodajOsobe.h"

#include "common/ErrorText.h"
#include "common/FieldConventions.h"
#include "common/LengthLimit.h"
#include "common/MessageBoxes.h"
#include "common/Mnemonics.h"
#include "common/Sesja.h"
#include "data/CachedDataset.h"
#include "data/DataSource.h"
#include "data/DatasetError.h"
#include "data/FieldValue.h"
#include "data/TZEPMainDataModule.h"
#include "common/ComboListCloseWatcher.h"
#include "common/NewRowSave.h"
#include "staff/PositionDuty.h"

#include "ui_TFormDodajOsobe.h"

#include <QDateTime>
#include <QLocale>
#include <QShowEvent>

namespace {

// The rows of a list dataset as the items of a choice that is bound to no row.
void fillChoice(QComboBox* box, const CachedDataset& list, const QString& keyField)
{
    // FormShow can run again for the same dialog; without this the items would be doubled.
    box->clear();
    if (list.isActive()) {
        for (int r = 0; r < list.recordCount(); ++r)
            box->addItem(list.valueAt(r, QStringLiteral("opis")).toString(), list.valueAt(r, keyField));
    }
    // Qt makes the first item added to an empty box current, so the selection is taken off again
    // and the user has to choose.
    box->setCurrentIndex(-1);
}

} // namespace

TFormDodajOsobe::TFormDodajOsobe(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormDodajOsobe>()), conventions_(new FieldConventions(this))
{
    ui->setupUi(this);
    // The form's length limits refuse a too long text with a hint instead of cutting it.
    LengthLimit::applyToMaxLengths(this);
    // The larger measure counts in each direction: a hint of 400x300 and a designed size of
    // 380x320 give 400x320.
    setFixedSize(sizeHint().expandedTo(size()));
    // Stays on until FormClose() takes it off; the dataset is shared with the rest of the program.
    TZEPMainDataModule::instance().ClientDataSetZaklad().setFiltered(true);

    for (QWidget* w : std::initializer_list<QWidget*>{ui->EditDodajOsobeImie, ui->EditDodajOsobeNazwisko})
        conventions_->onLeave(w, [w] { FieldConventions::przywrocKolorPolaEdit(w); });
    for (QWidget* w : std::initializer_list<QWidget*>{ui->DBLComboBoxDodajOsobeTytul,
                                                      ui->DBLComboBoxDodajOsobeStanowisko,
                                                      ui->DBLComboBoxDodajOsobeZaklad})
        conventions_->onLeave(w, [w] { FieldConventions::przywrocKolorPolaDBCombo(w); });
    QLineEdit* pensum = ui->EditDodajOsobePensum;
    conventions_->clearZeroOnEnter(pensum, [] {
        // The staff dataset goes into edit mode, as the staff page's duty
        // edit does; an empty dataset is left alone, so that no blank row
        // is started.
        TZEPMainDataModule& dm = TZEPMainDataModule::instance();
        if (dm.ClientDataSetOsoby().isActive() && dm.ClientDataSetOsoby().currentRow() >= 0)
            dm.DataSourceOsoby().edit();
    });
    conventions_->fillZeroOnLeave(pensum);

    new ComboListCloseWatcher(ui->DBLComboBoxDodajOsobeStanowisko, [this] {
        runShowingErrors(this, [this] { DBLComboBoxDodajOsobeStanowiskoCloseUp(); });
    });
    connect(ui->ButtonDodajOsobeZapisz, &QPushButton::clicked, this,
            [this] { runShowingErrors(this, [this] { ButtonDodajOsobeZapiszClick(); }); });
    connect(ui->ButtonDodajOsobeAnuluj, &QPushButton::clicked, this,
            [this] { runShowingErrors(this, [this] { ButtonDodajOsobeAnulujClick(); }); });
    QString keys;
    Mnemonics::apply(this, keys);
}

TFormDodajOsobe::~TFormDodajOsobe()
{
    // Covers a dialog destroyed without done(), for instance one that was never shown.
    if (!closed_)
        FormClose();
}

void TFormDodajOsobe::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored;
    // filling the lists again then would lose the choices already made.
    if (!event->spontaneous())
        runShowingErrors(this, [this] { FormShow(); });
}

void TFormDodajOsobe::done(int result)
{
    // accept(), reject() and the Escape key all end in done(), so the filter is taken off here
    // before the dialog hides.
    if (!closed_)
        FormClose();
    QDialog::done(result);
}

void TFormDodajOsobe::FormShow()
{
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    CachedDataset& departments = dm.ClientDataSetZaklad();
    // Departments already loaded are used as they are; only a closed list gets the faculty's
    // parameter, which has to be set before it opens.
    if (!departments.isActive()) {
        if (sesja_)
            departments.setParam(QStringLiteral("idWydzial"), sesja_->user().idWydzial());
        departments.open();
    }
    dm.ClientDataSetTytul().open();
    dm.ClientDataSetStanowisko().open();
    fillChoice(ui->DBLComboBoxDodajOsobeTytul, dm.ClientDataSetTytul(), QStringLiteral("idTytul"));
    fillChoice(ui->DBLComboBoxDodajOsobeStanowisko, dm.ClientDataSetStanowisko(), QStringLiteral("idStanowisko"));
    fillChoice(ui->DBLComboBoxDodajOsobeZaklad, departments, QStringLiteral("idZaklad"));
}

// Marks the dialog closed first, so that neither done() nor the destructor repeats the work.
// Without a data module there is no filter to take off.
void TFormDodajOsobe::FormClose()
{
    closed_ = true;
    if (TZEPMainDataModule::exists())
        TZEPMainDataModule::instance().ClientDataSetZaklad().setFiltered(false);
}

// Each check is chained on one Check object, which gathers the outcome for the names and the three
// choices. The duty is not among them: the save tests it by converting it.
bool TFormDodajOsobe::validateFormFields()
{
    FieldConventions::Check check;
    check.text(ui->EditDodajOsobeImie)
        .text(ui->EditDodajOsobeNazwisko)
        .choice(ui->DBLComboBoxDodajOsobeTytul)
        .choice(ui->DBLComboBoxDodajOsobeStanowisko)
        .choice(ui->DBLComboBoxDodajOsobeZaklad);
    return check.passed();
}

void TFormDodajOsobe::ButtonDodajOsobeZapiszClick()
{
    if (!validateFormFields()) {
        MessageBoxes::current().error(this, QStringLiteral("Uzupełnij lub popraw pola zaznaczone na czerwono"));
        return;
    }
    if (!sesja_)
        throw DatasetError(QStringLiteral("Brak danych sesji: zaloguj się ponownie."));
    // The duty is read first, so that a wrong one leaves no half-filled row
    // and the dialog keeps what the user typed.
    const QString dutyText = ui->EditDodajOsobePensum->text();
    bool ok = false;
    // Read by the default locale, so under a Polish one "7,5" gives 7.5. Blanks around the number
    // are dropped; an empty text fails the conversion and is refused.
    const double pensum = QLocale().toDouble(dutyText.trimmed(), &ok);
    if (!ok)
        throw DatasetError(QStringLiteral("„%1” nie jest prawidłową liczbą godzin pensum.").arg(dutyText));

    const User& user = sesja_->user();
    CachedDataset& staff = TZEPMainDataModule::instance().ClientDataSetOsoby();
    // The keys are the item data that fillChoice() stored beside each text. Year, faculty and user
    // come from the session, not from the form, and the year is passed as text. The callback
    // reverts the current row only when it is not being edited, has unsaved changes and still has
    // no idOsoba, so a stored person is left alone.
    const bool saved = saveNewRow(
        staff,
        {{QStringLiteral("idZaklad"), ui->DBLComboBoxDodajOsobeZaklad->currentData()},
         {QStringLiteral("idWydzial"), user.idWydzial()},
         {QStringLiteral("tytul"), ui->DBLComboBoxDodajOsobeTytul->currentData()},
         {QStringLiteral("stanowisko"), ui->DBLComboBoxDodajOsobeStanowisko->currentData()},
         {QStringLiteral("imie"), ui->EditDodajOsobeImie->text()},
         {QStringLiteral("nazwisko"), ui->EditDodajOsobeNazwisko->text()},
         {QStringLiteral("pensum"), pensum},
         {QStringLiteral("uwagi"), ui->EditDodajOsobeUwagi->text()},
         {QStringLiteral("rok"), QString::number(sesja_->rok())},
         {QStringLiteral("idUser"), user.idUser()},
         {QStringLiteral("timestamp"), QDateTime::currentDateTime()}},
        this, [&staff] {
            // A person the database refused must not stay in the list as if
            // stored; the dialog keeps the input for a correction.
            if (staff.state() == DatasetState::Browse && staff.hasPendingChanges()
                && isNullValue(staff.value(QStringLiteral("idOsoba"))))
                staff.revertRecord();
        });
    // The dialog stays open with its input; only a saved row closes it.
    if (!saved)
        return;
    accept();
}

void TFormDodajOsobe::ButtonDodajOsobeAnulujClick() { reject(); }

void TFormDodajOsobe::DBLComboBoxDodajOsobeStanowiskoCloseUp()
{
    // A list closed without a choice leaves the duty as typed.
    if (ui->DBLComboBoxDodajOsobeStanowisko->currentIndex() < 0)
        return;
    // Changes only the text in the edit, over whatever was typed; the row gets the duty at the
    // save.
    ui->EditDodajOsobePensum->setText(positionDutyText(ui->DBLComboBoxDodajOsobeStanowisko->currentData()));
}
