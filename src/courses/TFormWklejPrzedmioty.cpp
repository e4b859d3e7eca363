/*
 * Shows courses pasted as text with a verdict for each, and enters the acceptable ones into the
 * course list and the database together. setPastedText fills the department choice, has
 * CoursePaste read the text against the data that lookups gathers, and shows the result in the
 * grid and the summary. The parsed rows stay in paste_, from which create later takes those to be
 * created. The session has to be set before the text, because without it nothing is read. Either
 * all new courses are saved and the dialog closes, or none is kept and it stays open.
 */
#include "courses/TFormWklejPrzedmioty.h"

#include "common/ErrorText.h"
#include "common/FieldConventions.h"
#include "common/GridSpreadsheet.h"
#include "common/MessageBoxes.h"
#include "common/Mnemonics.h"
#include "common/Sesja.h"
#include "common/StatusMessage.h"
#include "data/CachedDataset.h"
#include "data/DatabaseConnection.h"
#include "data/TZEPMainDataModule.h"
#include "ui_TFormWklejPrzedmioty.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

const QString missingFieldsMessage = QStringLiteral("Uzupełnij lub popraw pola zaznaczone na czerwono");

CachedDataset& courses() { return TZEPMainDataModule::instance().ClientDataSetPrzedmiotyWylicz(); }

// Create and Duplicate return inside the switch; Refused breaks out of it to the last line, so a
// verdict without a case of its own would also read as refused.
QString verdictText(const PastedCourse& row)
{
    switch (row.verdict) {
    case PastedCourse::Verdict::Create:
        return QStringLiteral("do utworzenia");
    case PastedCourse::Verdict::Duplicate:
        return QStringLiteral("powtórzony, nie zostanie utworzony: ") + row.reason;
    case PastedCourse::Verdict::Refused:
        break;
    }
    return QStringLiteral("odrzucony — ") + row.reason;
}

} // namespace

TFormWklejPrzedmioty::TFormWklejPrzedmioty(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormWklejPrzedmioty>())
{
    ui->setupUi(this);
    conventions_ = new FieldConventions(this);
    GridSpreadsheet::install(ui->GridWklejone); // the refused rows can go back to the spreadsheet
    conventions_->restoreColourOnLeave(ui->ComboBoxWklejZaklad);
    connect(ui->BtnWklejUtworz, &QPushButton::clicked, this, &TFormWklejPrzedmioty::BtnWklejUtworzClick);
    connect(ui->BtnWklejAnuluj, &QPushButton::clicked, this, &TFormWklejPrzedmioty::BtnWklejAnulujClick);
    QString keys;
    Mnemonics::apply(this, keys);
}

TFormWklejPrzedmioty::~TFormWklejPrzedmioty() = default;

// Collects what the pasted cells are checked against. Names are folded before they become keys, so
// a pasted name has to be folded the same way to be found. A list that is not active adds no
// entries, and its names then can't be matched.
CoursePasteLookups TFormWklejPrzedmioty::lookups() const
{
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    CoursePasteLookups lookups;
    const CachedDataset& faculties = dm.ClientDataSetWydzial();
    for (int r = 0; faculties.isActive() && r < faculties.recordCount(); ++r)
        lookups.faculties.insert(CoursePasteLookups::folded(faculties.valueAt(r, QStringLiteral("skrot")).toString()),
                                 faculties.valueAt(r, QStringLiteral("idWydzial")));
    const CachedDataset& kinds = dm.ClientDataSetRodzajStudiow();
    for (int r = 0; kinds.isActive() && r < kinds.recordCount(); ++r)
        lookups.kinds.insert(CoursePasteLookups::folded(kinds.valueAt(r, QStringLiteral("kod")).toString()),
                             kinds.valueAt(r, QStringLiteral("kod")));
    // the departments list shows a department user the own department only
    const CachedDataset& departments = dm.ClientDataSetZaklad();
    for (int r = 0; departments.isActive() && r < departments.recordCount(); ++r)
        lookups.departments.insert(
            CoursePasteLookups::folded(departments.valueAt(r, QStringLiteral("opis")).toString()),
            departments.valueAt(r, QStringLiteral("idZaklad")));
    // The course list's field definitions are passed on by name, so the reading can check values
    // against the columns.
    const CachedDataset& list = courses();
    if (list.isActive())
        for (const FieldDef& field : list.fields())
            lookups.fields.insert(field.name, field);

    // The courses of the year, semester and faculty as the database holds
    // them (other departments' too: a code is the faculty's), and those
    // of the list not saved yet.
    if (sesja_) {
        // Two different semesters meet here: the :semestr parameter is the session's winter or
        // summer half, compared with letnizimowy, while the selected semestr column is the
        // course's own semester and becomes part of the duplicate key.
        QSqlQuery query = dm.LOCALZEP().select(
            QStringLiteral("SELECT kod, semestr FROM przedmiot WHERE rok = :rok AND letnizimowy = :semestr "
                           "AND idWydzial = :idWydzial"),
            {{QStringLiteral("rok"), sesja_->rok()},
             {QStringLiteral("semestr"), sesja_->semestr()},
             {QStringLiteral("idWydzial"), sesja_->user().idWydzial()}});
        while (query.next())
            lookups.existing.insert(CoursePasteLookups::duplicateKey(query.value(0).toString(), query.value(1).toInt()));
    }
    // Rows already saved may come from both the query and the list; they give the same key, so
    // only the unsaved ones add something new.
    for (int r = 0; list.isActive() && r < list.recordCount(); ++r)
        lookups.existing.insert(CoursePasteLookups::duplicateKey(list.valueAt(r, QStringLiteral("kod")).toString(),
                                                                 list.valueAt(r, QStringLiteral("semestr")).toInt()));
    return lookups;
}

// Without a session paste_ keeps its former content, and showRows displays that.
void TFormWklejPrzedmioty::setPastedText(const QString& text)
{
    ui->ComboBoxWklejZaklad->clear();
    const CachedDataset& departments = TZEPMainDataModule::instance().ClientDataSetZaklad();
    for (int r = 0; departments.isActive() && r < departments.recordCount(); ++r)
        ui->ComboBoxWklejZaklad->addItem(departments.valueAt(r, QStringLiteral("opis")).toString(),
                             departments.valueAt(r, QStringLiteral("idZaklad")));
    // A single department is chosen at once. With several, or none, nothing is chosen, so that
    // create can demand a deliberate choice instead of taking the first.
    ui->ComboBoxWklejZaklad->setCurrentIndex(ui->ComboBoxWklejZaklad->count() == 1 ? 0 : -1);
    if (sesja_)
        paste_ = CoursePaste::read(text, columns_, lookups(), *sesja_);
    showRows();
}

// Rebuilds the grid and the summary from paste_ and changes nothing in it, so it can be called
// again after each reading.
void TFormWklejPrzedmioty::showRows()
{
    ui->GridWklejone->setRowCount(0);
    for (const PastedCourse& row : paste_.rows) {
        const int r = ui->GridWklejone->rowCount();
        ui->GridWklejone->insertRow(r);
        // The cells follow the order of the grid's columns. A semester of zero or less is shown
        // empty.
        const QStringList cells = {QString::number(row.line), row.nazwa, row.kod,
                                   row.semestr > 0 ? QString::number(row.semestr) : QString(), verdictText(row)};
        // Green marks a row to be created, amber a duplicate; red is left for the refused.
        const QColor background = row.verdict == PastedCourse::Verdict::Create      ? QColor(220, 244, 220)
                                  : row.verdict == PastedCourse::Verdict::Duplicate ? QColor(255, 238, 200)
                                                                                    : QColor(252, 215, 215);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setBackground(background);
            item->setToolTip(cells[c]);
            ui->GridWklejone->setItem(r, c, item);
        }
    }
    ui->GridWklejone->resizeColumnsToContents();
    ui->GridWklejone->horizontalHeader()->setStretchLastSection(true);

    const int good = paste_.count(PastedCourse::Verdict::Create);
    QString text = paste_.error;
    // An error of the whole paste takes the place of the counts.
    if (text.isEmpty()) {
        text = QStringLiteral("Do utworzenia: %1 · odrzucone: %2 · powtórzone: %3")
                   .arg(good)
                   .arg(paste_.count(PastedCourse::Verdict::Refused))
                   .arg(paste_.count(PastedCourse::Verdict::Duplicate));
        // The academic year spans two calendar years: rok 2024 with semester 0 gives "rok
        // 2024/2025, semestr zimowy".
        if (sesja_)
            text += QStringLiteral(" (rok %1/%2, semestr %3)")
                        .arg(sesja_->rok())
                        .arg(sesja_->rok() + 1)
                        .arg(sesja_->semestr() == 0 ? QStringLiteral("zimowy") : QStringLiteral("letni"));
        if (!paste_.ignoredTitles.isEmpty())
            text += QStringLiteral("\nPominięte kolumny: ") + paste_.ignoredTitles.join(QStringLiteral(", "));
    }
    ui->LabelWklejPodsumowanie->setText(text);
    // With no row to create the button is disabled, and the dialog can only be cancelled.
    ui->BtnWklejUtworz->setEnabled(good > 0);
}

void TFormWklejPrzedmioty::BtnWklejUtworzClick()
{
    runShowingErrors(this, [this] { create(); });
}

// Works in a fixed order: check the department, save older edits, insert the rows, send them in
// one go, read the list again. Each early return leaves the dialog open with the pasted rows still
// shown.
void TFormWklejPrzedmioty::create()
{
    bool needsDepartment = false;
    // Only rows that will be created count: a refused row without a department does not make the
    // choice mandatory.
    for (const PastedCourse& row : paste_.rows)
        needsDepartment = needsDepartment || (row.verdict == PastedCourse::Verdict::Create && !row.hasDepartment);
    FieldConventions::Check check;
    if (needsDepartment)
        check.choice(ui->ComboBoxWklejZaklad);
    if (!check.passed()) {
        MessageBoxes::current().error(this, missingFieldsMessage);
        return;
    }
    if (paste_.count(PastedCourse::Verdict::Create) == 0)
        return;
    // The page's own edits first, as the new-course dialog saves them with
    // its course: a refusal of the new rows then takes back only those.
    if (savePending_ && !savePending_())
        return;

    CachedDataset& ds = courses();
    {
        // Lives to the end of this block, so the early returns and exceptions below end the
        // suspension too.
        const DisplayUpdatesSuspended suspended(ds);
        // Changes still pending, for instance when no callback was set, have to leave the list
        // first: cancelUpdates below would otherwise drop them along with the new rows.
        if (ds.hasPendingChanges() && ds.applyUpdates(0) > 0)
            return; // refused: the list's refusal handler showed it
        try {
            for (const PastedCourse& row : paste_.rows) {
                if (row.verdict != PastedCourse::Verdict::Create)
                    continue;
                ds.insert();
                for (const auto& [field, value] : row.values)
                    ds.setValue(field, value);
                // The department chosen in the dialog fills in only where the pasted row brought
                // none; a row's own department is kept.
                if (!row.hasDepartment)
                    ds.setValue(QStringLiteral("idZaklad"), ui->ComboBoxWklejZaklad->currentData());
                ds.post();
            }
        } catch (...) {
            // cancel drops the row still being edited, cancelUpdates the rows posted before it. If
            // the third row fails, the first two go as well. The exception then goes on to
            // runShowingErrors in the click handler.
            ds.cancel();
            ds.cancelUpdates();
            throw;
        }
        int refused = 0;
        try {
            // Zero is the number of errors tolerated. The result is the count of refused rows, a
            // way of failing separate from an exception, so both paths take the new rows back.
            refused = ds.applyUpdates(0);
        } catch (...) {
            ds.cancelUpdates();
            throw;
        }
        if (refused > 0) {
            // the database refused one of them: none is kept, the dialog stays
            ds.cancelUpdates();
            return;
        }
        // the new courses with their keys and faculty names
        ds.refresh();
    }
    // Reached only when every row was accepted, so the count of Create verdicts is the number of
    // courses made. The message goes to the parent because this dialog is about to close.
    showStatusMessage(parentWidget(), QStringLiteral("Utworzono przedmioty: %1").arg(paste_.count(PastedCourse::Verdict::Create)));
    accept();
}
