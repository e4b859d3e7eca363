#include "assignments/TFormProwadzacyDodaj.h"

#include "common/ErrorText.h"
#include "common/GridSort.h"
#include "common/MessageBoxes.h"
#include "common/NumberFields.h"
#include "common/Mnemonics.h"
#include "common/PendingChanges.h"
#include "common/SearchBox.h"
#include "common/Sesja.h"
#include "data/CachedDataset.h"
#include "data/DataSource.h"
#include "data/DatabaseError.h"
#include "data/DatasetError.h"
#include "data/FieldValue.h"
#include "data/TZEPMainDataModule.h"
#include "common/DatasetGridBinding.h"
#include "common/NewRowSave.h"

#include "ui_TFormProwadzacyDodaj.h"

#include <QShowEvent>

#include <limits>

namespace {

const QString alreadyAssignedMessage = QStringLiteral("Ta osoba już prowadzi zajęcia tego przedmiotu.");

} // namespace

TFormProwadzacyDodaj::TFormProwadzacyDodaj(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormProwadzacyDodaj>())
{
    ui->setupUi(this);
    setFixedHeight(height());

    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    DataSource& osoby = dm.DataSourceOsoby();
    // The person's load of the year, to choose whom to give the hours.
    QList<GridColumn> columns = {{QStringLiteral("imie"), QStringLiteral("Imię"), 90},
                                 {QStringLiteral("nazwisko"), QStringLiteral("Nazwisko"), 110},
                                 {QStringLiteral("txtTytul"), QStringLiteral("Tytuł"), 80},
                                 {QStringLiteral("txtStanowisko"), QStringLiteral("Stanowisko"), 110},
                                 {QStringLiteral("txtZaklad"), QStringLiteral("Zakład"), 160},
                                 {QStringLiteral("uwagi"), QStringLiteral("Uwagi"), 120},
                                 {QStringLiteral("rok"), QStringLiteral("Rok"), 50}};
    const QList<GridColumn> load = load_.columns(osoby.dataset(), true);
    for (int i = 0; i < load.size(); ++i)
        columns.insert(4 + i, load[i]);
    grid_ = new DatasetGridBinding(osoby, columns, ui->DBGrid1);
    grid_->setTitleClickHandler([this](const QString& field) { DBGrid1TitleClick(field); });
    grid_->fitColumns(QStringLiteral("nazwisko"));
    search_ = SearchBox::placeAbove(ui->DBGrid1, osoby.dataset(), {QStringLiteral("nazwisko"), QStringLiteral("imie")},
                                    this);
    search_->setObjectName(QStringLiteral("EditSzukajOsobaDodaj"));
    connect(&osoby, &DataSource::reset, this, &TFormProwadzacyDodaj::showSelectedPerson);
    connect(&osoby, &DataSource::currentChanged, this, &TFormProwadzacyDodaj::showSelectedPerson);

    connect(ui->Button1, &QPushButton::clicked, this, [this] { runShowingErrors(this, [this] { Button1Click(); }); });
    connect(ui->Button2, &QPushButton::clicked, this, [this] { runShowingErrors(this, [this] { Button2Click(); }); });
    showSelectedPerson();
    QString keys;
    Mnemonics::apply(this, keys);
}

TFormProwadzacyDodaj::~TFormProwadzacyDodaj() = default;

void TFormProwadzacyDodaj::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runShowingErrors(this, [this] { FormShow(); });
}

void TFormProwadzacyDodaj::FormShow()
{
    if (!sesja_)
        return;
    CachedDataset& staff = TZEPMainDataModule::instance().ClientDataSetOsoby();
    // The list is read afresh, which would drop unsaved edits of the staff
    // page: the user decides first; Anuluj keeps the list as it is.
    if (!mayDropPendingChanges(this, staff.hasPendingChanges(), [&staff] {
            staff.post();
            return staff.applyUpdates(0) == 0;
        }, pendingChangesLine(QStringLiteral("Prowadzący"), staff.pendingRowCount())))
        return;
    staff.close();
    staff.setIndexName(QStringLiteral("DEFAULT_ORDER"));
    staff.setParam(QStringLiteral("idWydzial"), sesja_->user().idWydzial());
    staff.setParam(QStringLiteral("rok"), sesja_->rok());
    // A failed read of the hours is shown; the list opens all the same.
    runShowingErrors(this, [this] { load_.reload(*sesja_); });
    staff.open();
    staff.addIndex({QStringLiteral("NazwiskoIndex"), {QStringLiteral("nazwisko")}, {}, {QStringLiteral("nazwisko")}});
    staff.setIndexName(QStringLiteral("NazwiskoIndex"));
    search_->apply();
    // The list starts at its first person in surname order, not at the one
    // the staff page happened to show.
    if (staff.recordCount() > 0)
        staff.setCurrentRow(0);
}

void TFormProwadzacyDodaj::showSelectedPerson()
{
    const CachedDataset& staff = TZEPMainDataModule::instance().ClientDataSetOsoby();
    if (!staff.isActive() || staff.currentRow() < 0) {
        ui->LabelWybranaOsoba->clear();
        return;
    }
    const auto text = [&staff](const char* field) { return staff.value(QLatin1String(field)).toString(); };
    ui->LabelWybranaOsoba->setText(text("nazwisko") + u' ' + text("imie") + u'\n' + text("txtTytul")
                                   + QStringLiteral(", ") + text("txtStanowisko"));
}

void TFormProwadzacyDodaj::Button1Click()
{
    if (!sesja_)
        throw DatasetError(QStringLiteral("Brak danych sesji: zaloguj się ponownie."));
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    CachedDataset& staff = dm.ClientDataSetOsoby();
    CachedDataset& courses = dm.ClientDataSetPrzedmiotyWylicz();
    CachedDataset& assignments = dm.ClientDataSetOsobaPrzedmiot();

    // Without a course or a person the assignment would have no key.
    if (!courses.isActive() || courses.currentRow() < 0 || isNullValue(courses.value(QStringLiteral("idPrzedmiot")))) {
        MessageBoxes::current().error(this, QStringLiteral("Nie wybrano przedmiotu: wybierz przedmiot na liście przedmiotów."));
        return;
    }
    const bool personChosen = staff.isActive() && staff.currentRow() >= 0
                              && !ui->DBGrid1->selectionModel()->selectedRows().isEmpty()
                              && !isNullValue(staff.value(QStringLiteral("idOsoba")));
    if (!personChosen) {
        MessageBoxes::current().error(this, QStringLiteral("Wybierz z listy osobę prowadzącą."));
        return;
    }
    const QVariant idOsoba = staff.value(QStringLiteral("idOsoba"));
    const QVariant idPrzedmiot = courses.value(QStringLiteral("idPrzedmiot"));
    // A person teaches a course once: the table's key would refuse a second row.
    for (int r = 0; r < assignments.recordCount(); ++r) {
        if (sameFieldValue(assignments.valueAt(r, QStringLiteral("idOsoba")), idOsoba)) {
            MessageBoxes::current().error(this, alreadyAssignedMessage);
            return;
        }
    }

    // The hours are read first, so that a wrong one leaves no half-filled
    // row. An edit left empty stores 0 hours: a null would make the data
    // check list a fully covered course.
    FieldValues values = {{QStringLiteral("idPrzedmiot"), idPrzedmiot},
                          {QStringLiteral("idOsoba"), idOsoba},
                          {QStringLiteral("wydzial"), QString::number(sesja_->user().idWydzial())}};
    const struct {
        QLineEdit* edit;
        const char* field;
    } hours[] = {{ui->EditNowyProwadzacyWyk, "w_g"},
                 {ui->EditNowyProwadzacyCw, "c_g"},
                 {ui->EditNowyProwadzacyLab, "l_g"},
                 {ui->EditNowyProwadzacyProj, "p_g"},
                 {ui->EditNowyProwadzacyLk, "l_lk"}};
    for (const auto& h : hours) {
        const QString text = h.edit->text().trimmed();
        bool ok = NumberFields::wholeNumberProblem(text).isEmpty();
        int n = 0;
        if (ok && !text.isEmpty())
            n = text.toInt(&ok);
        if (!ok || n < 0 || n > std::numeric_limits<qint16>::max()) {
            h.edit->setFocus(Qt::OtherFocusReason);
            throw DatasetError(QStringLiteral("Pole „%1”: „%2” nie jest prawidłową liczbą godzin (od 0 do %3): "
                                              "wpisz same cyfry.")
                                   .arg(NumberFields::captionOf(h.edit), h.edit->text())
                                   .arg(std::numeric_limits<qint16>::max()));
        }
        values.append({QLatin1String(h.field), n});
    }
    bool saved = false;
    {
        const DisplayUpdatesSuspended suspendAssignments(assignments);
        const DisplayUpdatesSuspended suspendCourses(courses);
        saved = saveNewRow(
            assignments, values, this,
            [&assignments, &idOsoba] {
                // The refused row must not stay in the list as if it were
                // stored (another user may have assigned the person meanwhile);
                // the panel's other edits stay in the log.
                if (assignments.locate(QStringLiteral("idOsoba"), idOsoba))
                    assignments.revertRecord();
            },
            [](const std::exception& e) {
                const auto* refusal = dynamic_cast<const DatabaseError*>(&e);
                return refusal && refusal->nativeCode() == 1062 ? alreadyAssignedMessage : errorText(e);
            });
    }
    // Refused: the dialog stays open for another choice.
    if (saved)
        accept();
}

void TFormProwadzacyDodaj::Button2Click() { reject(); }

void TFormProwadzacyDodaj::done(int result)
{
    // The staff list is shared with the staff page: it is left unfiltered.
    runShowingErrors(this, [this] { search_->release(); });
    QDialog::done(result);
}

void TFormProwadzacyDodaj::DBGrid1TitleClick(const QString& field)
{
    sortujWgKolumny(TZEPMainDataModule::instance().ClientDataSetOsoby(), field);
}
