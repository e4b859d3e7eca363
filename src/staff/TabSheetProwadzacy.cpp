/*
 * Runs the staff page: a grid of the year's persons with their load, a panel editing the current
 * one, and buttons to save, add, delete and show history. bind() ties the widgets to the shared
 * staff dataset once, and each show of the page reads the data again for the session's year and
 * faculty. Edits travel from the widgets through the bindings into the current row, from there
 * into the dataset's pending changes, and with savePendingChanges() into the database. The session
 * must be set before the page is shown, or the show does nothing.
 */
#include "staff/TabSheetProwadzacy.h"

#include "common/ErrorText.h"
#include "common/FieldConventions.h"
#include "common/GridSort.h"
#include "common/MessageBoxes.h"
#include "common/NumberFields.h"
#include "common/PendingChanges.h"
#include "common/ReadAgainOffer.h"
#include "common/StatusMessage.h"
#include "common/TFormHistoriaZmian.h"
#include "common/SearchBox.h"
#include "common/Sesja.h"
#include "data/CachedDataset.h"
#include "data/DataSource.h"
#include "data/DatasetError.h"
#include "data/FieldValue.h"
#include "common/EditBinding.h"
#include "common/LengthLimit.h"
#include "common/LookupComboBinding.h"
#include "data/TZEPMainDataModule.h"
#include "common/ComboListCloseWatcher.h"
#include "common/DatasetGridBinding.h"
#include "staff/PositionDuty.h"
#include "staff/TFormDodajOsobe.h"

#include "ui_TabSheetProwadzacy.h"

#include <QScopedValueRollback>

namespace {

const QString missingFieldsMessage = QStringLiteral("Uzupełnij lub popraw pola zaznaczone na czerwono");

// Gives the data module the means to ask before a deletion, so that it needs no widgets itself.
// The question appears over whichever window is active at that moment, not over this page.
void askBeforeDeletingPersons(TZEPMainDataModule& dm)
{
    dm.setDeletionQuestion([](const QString& question) {
        return MessageBoxes::current().confirmDeletion(QApplication::activeWindow(), question);
    });
}

} // namespace

// Without a data module the page is built unbound and the first show binds it. enablePanel() runs
// in both cases, so the edits start disabled until there is a row to edit.
TabSheetProwadzacy::TabSheetProwadzacy(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TabSheetProwadzacy>()), conventions_(new FieldConventions(this))
{
    ui->setupUi(this);
    // The form's length limits refuse a too long text with a hint instead of cutting it.
    LengthLimit::applyToMaxLengths(this);
    setObjectName(QStringLiteral("TabSheetProwadzacy"));

    for (QLineEdit* e : {ui->DBEditOsobaNazwisko, ui->DBEditOsobaImie})
        conventions_->onLeave(e, [e] { FieldConventions::przywrocKolorPolaEdit(e); });

    // One connection for all buttons: the handler is a member pointer, called inside
    // runShowingErrors() so that what it throws is dealt with there and does not leave the slot.
    const auto button = [this](QPushButton* b, void (TabSheetProwadzacy::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { runShowingErrors(this, [&] { (this->*handler)(); }); });
    };
    button(ui->ButtonOsobaZapisz, &TabSheetProwadzacy::ButtonOsobaZapiszClick);
    button(ui->ButtonOsobaDodaj, &TabSheetProwadzacy::ButtonOsobaDodajClick);
    button(ui->ButtonOsobaUsun, &TabSheetProwadzacy::ButtonOsobaUsunClick);
    button(ui->ButtonOsobaHistoria, &TabSheetProwadzacy::ButtonOsobaHistoriaClick);
    // Shown only when the database keeps a change history.
    ui->ButtonOsobaHistoria->hide();
    // Reacts to the closing of the list, so moving through the rows of the grid does not replace a
    // person's duty with the position's default.
    new ComboListCloseWatcher(ui->DBLUComboBoxOsobaStanowisko,
                              [this] { runShowingErrors(this, [this] { DBLUComboBoxOsobaStanowiskoExit(); }); });

    if (TZEPMainDataModule::exists())
        bind();
    enablePanel();
}

TabSheetProwadzacy::~TabSheetProwadzacy() = default;

void TabSheetProwadzacy::bind()
{
    // grid_ doubles as the mark that binding is done. The constructor and every show call bind();
    // a second pass would double the bindings and the signal connections.
    if (grid_)
        return;
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    DataSource& osoby = dm.DataSourceOsoby();
    askBeforeDeletingPersons(dm);

    // The person's load of the year beside the duty.
    QList<GridColumn> columns = {{QStringLiteral("imie"), QStringLiteral("Imię"), 90},
                                 {QStringLiteral("nazwisko"), QStringLiteral("Nazwisko"), 110},
                                 {QStringLiteral("txtTytul"), QStringLiteral("Tytuł"), 80},
                                 {QStringLiteral("txtStanowisko"), QStringLiteral("Stanowisko"), 110},
                                 {QStringLiteral("pensum"), QStringLiteral("Pensum"), 60},
                                 {QStringLiteral("txtZaklad"), QStringLiteral("Zakład"), 160},
                                 {QStringLiteral("txtWydzial"), QStringLiteral("Wydział"), 160},
                                 {QStringLiteral("nieobecnosci_zima"), QStringLiteral("Nieobecnosci - zima"), 60},
                                 {QStringLiteral("nieobecnosci_lato"), QStringLiteral("Nieobecnosci - lato"), 60},
                                 {QStringLiteral("uwagi"), QStringLiteral("Uwagi"), 160},
                                 {QStringLiteral("rok"), QStringLiteral("Rok"), 50}};
    const QList<GridColumn> load = load_.columns(osoby.dataset(), false);
    // The higher position is filled first, so that the second insertion does not have to allow for
    // the first. Pensum starts at 4: load[1] goes in at 5, behind it, then load[0] at 4 moves
    // Pensum to 5 and load[1] to 6. The duty thus ends up between the two load columns.
    columns.insert(5, load[1]);
    columns.insert(4, load[0]);
    grid_ = new DatasetGridBinding(osoby, columns, ui->DBGridOsoby);
    grid_->setTitleClickHandler([this](const QString& field) { DBGridOsobyTitleClick(field); });
    grid_->fitColumns(QStringLiteral("nazwisko"));
    search_ = SearchBox::placeAbove(ui->DBGridOsoby, osoby.dataset(),
                                    {QStringLiteral("nazwisko"), QStringLiteral("imie")}, this);
    search_->setObjectName(QStringLiteral("EditSzukajOsoba"));

    // While saving, the save reports a wrong text once itself.
    const auto report = [this](const QString& message) {
        // storeEdits() sets savingEdits_ and throws its own message; without this test the same
        // wrong text would be reported twice.
        if (!savingEdits_)
            MessageBoxes::current().error(this, message);
    };
    // A number edit's wrong text turns it red as it is typed and is named
    // once when the user leaves it or saves (numbers_).
    numbers_ = new NumberFields(*conventions_, this);
    // One row per edit and its dataset field. A caption marks the field as a number and is the
    // name the user reads in the message.
    const struct {
        QLineEdit* edit;
        const char* field;
        const char* numberCaption; // null: not a number
    } edits[] = {{ui->DBEditOsobaNazwisko, "nazwisko", nullptr},
                 {ui->DBEditOsobaImie, "imie", nullptr},
                 {ui->DBEditOsobaPensum, "pensum", "Pensum"},
                 {ui->DBEditOsobaNieobecnosciZima, "nieobecnosci_zima", "Godziny nieobecności – zima"},
                 {ui->DBEditOsobaNieobecnosciLato, "nieobecnosci_lato", "Godziny nieobecności – lato"},
                 {ui->DBEditOsobaUwagi, "uwagi", nullptr}};
    for (const auto& e : edits) {
        auto* binding = new EditBinding(osoby, QLatin1String(e.field), e.edit);
        binding->setErrorHandler(report);
        edits_ << binding;
        // Kept so that choosing a position can store the new duty through the same binding.
        if (e.edit == ui->DBEditOsobaPensum)
            pensum_ = binding;
        if (!e.numberCaption)
            continue;
        // Replaces the handler set above with an empty one: for number edits numbers_ does the
        // reporting, and two handlers would show two messages.
        binding->setErrorHandler([](const QString&) {});
        numbers_->add(e.edit, QString::fromUtf8(e.numberCaption),
                      NumberFields::fieldProblem(osoby, QLatin1String(e.field)));
        QLineEdit* edit = e.edit;
        conventions_->clearZeroOnEnter(edit);
        // Before the zero is filled in, the dataset is put into edit mode, but only on an existing
        // row; with no current row nothing is to be started.
        conventions_->fillZeroOnLeave(edit, [&osoby] {
            if (osoby.dataset().isActive() && osoby.dataset().currentRow() >= 0)
                osoby.edit();
        });
        // The "0" filled in is the row's value at once, as if typed.
        conventions_->onLeave(edit, [edit, binding] {
            if (edit->text() == QLatin1String("0"))
                binding->updateRecord();
        });
    }

    // The row holds the key (idTytul) while the box shows the matching text (opis); the next two
    // bindings work the same way for position and department.
    new LookupComboBinding(osoby, QStringLiteral("tytul"), dm.DataSourceTytul(), QStringLiteral("idTytul"),
                           QStringLiteral("opis"), ui->DBLUComboBoxOsobaTytul);
    new LookupComboBinding(osoby, QStringLiteral("stanowisko"), dm.DataSourceStanowisko(),
                           QStringLiteral("idStanowisko"), QStringLiteral("opis"), ui->DBLUComboBoxOsobaStanowisko);
    new LookupComboBinding(osoby, QStringLiteral("idZaklad"), dm.DataSourceZaklady(), QStringLiteral("idZaklad"),
                           QStringLiteral("opis"), ui->DBLUComboBoxOsobaZaklad);

    // Opening or closing the list and moving to another row can both change whether there is a
    // person to edit, so both signals lead to enablePanel().
    connect(&osoby, &DataSource::reset, this, &TabSheetProwadzacy::enablePanel);
    connect(&osoby, &DataSource::currentChanged, this, &TabSheetProwadzacy::enablePanel);
}

// Enables the panel's edits and choices and the row buttons only while the page is bound and the
// staff dataset is open on a row. Adding a person needs no current row, so that button is left
// out.
void TabSheetProwadzacy::enablePanel()
{
    // Without a current row an edit would start a new, half-filled person.
    const bool rowShown = grid_ && TZEPMainDataModule::exists()
                          && TZEPMainDataModule::instance().ClientDataSetOsoby().isActive()
                          && TZEPMainDataModule::instance().ClientDataSetOsoby().currentRow() >= 0;
    for (QWidget* w : ui->PanelOsobaEdit->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            w->setEnabled(rowShown);
    }
    ui->ButtonOsobaZapisz->setEnabled(rowShown);
    ui->ButtonOsobaUsun->setEnabled(rowShown);
    ui->ButtonOsobaHistoria->setEnabled(rowShown);
}

// The history button appears only with both a session and a database that keeps changes. It is
// worked out here once, so a session set before the data module exists leaves it hidden.
void TabSheetProwadzacy::setSesja(const Sesja* sesja)
{
    sesja_ = sesja;
    ui->ButtonOsobaHistoria->setVisible(sesja && TZEPMainDataModule::exists()
                                        && TZEPMainDataModule::instance().changeHistory());
}

void TabSheetProwadzacy::ButtonOsobaHistoriaClick()
{
    const CachedDataset& staff = TZEPMainDataModule::instance().ClientDataSetOsoby();
    // A row without idOsoba has not been given its key yet, so there is no history to look up.
    if (!staff.isActive() || staff.currentRow() < 0 || isNullValue(staff.value(QStringLiteral("idOsoba"))))
        return;
    TFormHistoriaZmian dialog(window());
    dialog.showPerson(staff.value(QStringLiteral("idOsoba")).toLongLong(),
                      staff.value(QStringLiteral("nazwisko")).toString() + u' '
                          + staff.value(QStringLiteral("imie")).toString());
    dialog.exec();
}

// Reads the page's data again, in a fixed order: bind, let the user settle unsaved edits, open the
// lists the texts come from, then close the staff dataset, set its parameters and open it. A user
// who declines to drop the edits keeps the page as it was.
void TabSheetProwadzacy::TabSheetProwadzacyShow()
{
    runShowingErrors(this, [this] {
        if (!sesja_)
            return;
        bind();
        TZEPMainDataModule& dm = TZEPMainDataModule::instance();
        askBeforeDeletingPersons(dm);
        CachedDataset& staff = dm.ClientDataSetOsoby();
        // The re-read below drops unsaved edits: the user decides first.
        if (!mayDropPendingChanges(this, hasPendingChanges(), [this] { return savePendingChanges(); },
                                   pendingDescription()))
            return;
        // Lives to the end of this block, so the grid does not follow each closing, opening and
        // sorting in between.
        const DisplayUpdatesSuspended suspended(staff);
        dm.ClientDataSetWydzial().open();
        dm.ClientDataSetTytul().open();
        dm.ClientDataSetStanowisko().open();
        // The courses page loads the departments; the texts need them even
        // when this page comes first.
        CachedDataset& departments = dm.ClientDataSetZaklad();
        // An open list is left alone, as another page may be using it.
        if (!departments.isActive()) {
            departments.setParam(QStringLiteral("idWydzial"), sesja_->user().idWydzial());
            departments.open();
        }
        // NazwiskoIndex is added only after the opening below, so the dataset returns to its
        // default order before it is closed.
        staff.setIndexName(QStringLiteral("DEFAULT_ORDER"));
        staff.close();
        // Year and faculty are set between close() and open(), so the new query runs with them.
        staff.setParam(QStringLiteral("rok"), sesja_->rok());
        staff.setParam(QStringLiteral("idWydzial"), sesja_->user().idWydzial());
        // A failed read of the hours is shown; the list opens all the same.
        runShowingErrors(this, [this] { load_.reload(*sesja_); });
        staff.open();
        staff.addIndex({QStringLiteral("NazwiskoIndex"), {QStringLiteral("nazwisko")}, {}, {QStringLiteral("nazwisko")}});
        staff.setIndexName(QStringLiteral("NazwiskoIndex"));
        // The assign dialog filters the same list its own way.
        search_->apply();
        dm.ClientDataSetOsobaPrzedmiot().open();
    });
}

// Covers only the two names; the number edits are checked by numbers_ in savePendingChanges().
bool TabSheetProwadzacy::validateProwadzacyTabFields()
{
    FieldConventions::Check check;
    check.text(ui->DBEditOsobaNazwisko).text(ui->DBEditOsobaImie);
    return check.passed();
}

// Moves the text of every edit into the current row, since the one still being typed in may not
// have been stored. The first edit that fails stops the loop with an error naming its text and
// field; edits before it are already in the row.
void TabSheetProwadzacy::storeEdits()
{
    // Puts the flag back also when the loop throws; otherwise wrong texts would go unreported from
    // then on.
    const QScopedValueRollback saving(savingEdits_, true);
    for (EditBinding* binding : edits_) {
        if (!binding->updateRecord()) {
            auto* edit = qobject_cast<QLineEdit*>(binding->parent());
            throw DatasetError(QStringLiteral("Popraw wartość „%1”: nie jest poprawną wartością pola %2.")
                                   .arg(edit ? edit->text() : QString(), binding->field()));
        }
    }
}

void TabSheetProwadzacy::ButtonOsobaZapiszClick() { savePendingChanges(); }

// Without a data module nothing can be pending, which lets the page be asked at any time.
bool TabSheetProwadzacy::hasPendingChanges() const
{
    if (!TZEPMainDataModule::exists())
        return false;
    return TZEPMainDataModule::instance().ClientDataSetOsoby().hasPendingChanges();
}

QString TabSheetProwadzacy::pendingDescription() const
{
    if (!TZEPMainDataModule::exists())
        return {};
    return pendingChangesLine(QStringLiteral("Prowadzący"),
                              TZEPMainDataModule::instance().ClientDataSetOsoby().pendingRowCount());
}

// Drops the unsaved changes of all persons, not only of the current one.
void TabSheetProwadzacy::discardPendingChanges()
{
    if (!TZEPMainDataModule::exists())
        return;
    CachedDataset& staff = TZEPMainDataModule::instance().ClientDataSetOsoby();
    if (staff.isActive())
        staff.cancelUpdates();
}

// Saves the page and tells whether everything was stored. Each step depends on the one before: the
// fields are checked while still only text, storeEdits() puts them into the row, post() ends the
// row's editing, and only then are the changes applied. It returns false when a check fails or
// changes remain unapplied, and a failure in storeEdits() or post() is thrown. The show of the
// page uses the result to decide whether it may read the data again.
bool TabSheetProwadzacy::savePendingChanges()
{
    if (!validateProwadzacyTabFields()) {
        MessageBoxes::current().error(this, missingFieldsMessage);
        return false;
    }
    if (!numbers_->check())
        return false;
    CachedDataset& staff = TZEPMainDataModule::instance().ClientDataSetOsoby();
    storeEdits();
    staff.post();
    // The result counts as success only when it is 0; otherwise neither the message nor the reload
    // follows.
    if (applyShowingRowChanged(this, staff) != 0)
        return false;
    showStatusMessage(this, QStringLiteral("Zapisano zmiany danych osób."));
    // Absences count in the year hours.
    runShowingErrors(this, [this] { load_.reload(*sesja_); });
    // The load columns take their figures from load_, so the grid is repainted after the reload.
    ui->DBGridOsoby->viewport()->update();
    return true;
}

// The dialog adds its row to the same staff dataset the grid shows, so its result needs no
// handling here.
void TabSheetProwadzacy::ButtonOsobaDodajClick()
{
    TFormDodajOsobe dialog(window());
    dialog.setSesja(sesja_);
    dialog.exec();
}

void TabSheetProwadzacy::ButtonOsobaUsunClick()
{
    CachedDataset& staff = TZEPMainDataModule::instance().ClientDataSetOsoby();
    // The deletion is saved at once, with any other pending edit of the page.
    if (staff.deleteRecord())
        applyShowingRowChanged(this, staff);
}

void TabSheetProwadzacy::DBGridOsobyTitleClick(const QString& field)
{
    sortujWgKolumny(TZEPMainDataModule::instance().ClientDataSetOsoby(), field);
}

// Stores the chosen position's default duty in the current person at once, replacing the old one.
// It does nothing before the page is bound, without a choice or without a current row.
void TabSheetProwadzacy::DBLUComboBoxOsobaStanowiskoExit()
{
    if (!pensum_ || ui->DBLUComboBoxOsobaStanowisko->currentIndex() < 0)
        return;
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    if (!dm.ClientDataSetOsoby().isActive() || dm.ClientDataSetOsoby().currentRow() < 0)
        return;
    ui->DBEditOsobaPensum->setText(positionDutyText(ui->DBLUComboBoxOsobaStanowisko->currentData()));
    // A text set by code does not count as typed in Qt (textEdited is not emitted), so the row is
    // put into edit mode and the text stored explicitly.
    dm.DataSourceOsoby().edit();
    pensum_->updateRecord();
}
