/*
 * Fills and runs the panel where the hours of a course's lecturers are edited. bind() ties the
 * grid, five hours edits and five coefficient edits to the shared data module once, as soon as
 * that module exists. From then on, resets and row changes of the course and assignment sources
 * lead to enableHours(), which decides what may be used. Typed hours pass through the edit
 * bindings into the assignment dataset, and savePendingChanges() checks, flushes and applies them.
 * After a successful addition, removal or save the load line rereads the lecturer's year hours.
 */
#include "assignments/PanelPrzedmiotOsoby.h"

#include "common/ErrorText.h"
#include "common/FieldConventions.h"
#include "common/MessageBoxes.h"
#include "common/ReadAgainOffer.h"
#include "common/NumberFields.h"
#include "common/StatusMessage.h"
#include "data/CachedDataset.h"
#include "data/DataSource.h"
#include "data/DatasetError.h"
#include "common/EditBinding.h"
#include "data/TZEPMainDataModule.h"
#include "common/DatasetGridBinding.h"
#include "assignments/LecturerLoadLine.h"
#include "assignments/TFormProwadzacyDodaj.h"

#include "ui_PanelPrzedmiotOsoby.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

PanelPrzedmiotOsoby::PanelPrzedmiotOsoby(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::PanelPrzedmiotOsoby>()), conventions_(new FieldConventions(this))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PanelPrzedmiotOsoby"));
    // Handlers may throw, as savePendingChanges() does with DatasetError. An exception must not
    // leave a Qt slot, so each click runs inside runShowingErrors.
    const auto button = [this](QPushButton* b, void (PanelPrzedmiotOsoby::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { runShowingErrors(this, [&] { (this->*handler)(); }); });
    };
    button(ui->ButtonProwadzacyDodaj, &PanelPrzedmiotOsoby::ButtonProwadzacyDodajClick);
    button(ui->ButtonProwadzacyUsun, &PanelPrzedmiotOsoby::ButtonProwadzacyUsunClick);
    button(ui->ButtonProwadzacyZapisz, &PanelPrzedmiotOsoby::ButtonProwadzacyZapiszClick);
    // The panel can be built before the data module exists; showEvent() then tries again at each
    // showing.
    if (TZEPMainDataModule::exists())
        bind();
    // Also needed when bind() did not run: with bound_ still false this disables the edits and all
    // three buttons.
    enableHours();
}

PanelPrzedmiotOsoby::~PanelPrzedmiotOsoby() = default;

void PanelPrzedmiotOsoby::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (TZEPMainDataModule::exists())
        bind();
}

void PanelPrzedmiotOsoby::bind()
{
    // The constructor and every showing may come here; a second pass would double the bindings and
    // the signal connections.
    if (bound_)
        return;
    bound_ = true;
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    // The lambda captures nothing of the panel, so the data module may keep it after the panel is
    // gone.
    dm.setDeletionQuestion([](const QString& question) {
        return MessageBoxes::current().confirmDeletion(QApplication::activeWindow(), question);
    });
    DataSource& assignments = dm.DataSourceOsobaPrzedmiot();
    auto* grid = new DatasetGridBinding(assignments,
                           {{QStringLiteral("osoba_nazwa"), QStringLiteral("Osoba prowadząca"), 300},
                            {QStringLiteral("w_g"), QStringLiteral("(W) L. godzin"), 90},
                            {QStringLiteral("c_g"), QStringLiteral("(C) L. godzin"), 90},
                            {QStringLiteral("l_g"), QStringLiteral("(L) L. godzin"), 90},
                            {QStringLiteral("p_g"), QStringLiteral("(P) L. godzin"), 90},
                            {QStringLiteral("l_lk"), QStringLiteral("(LK) L. godzin"), 90}},
                           ui->DBGridPrzedmiotOsoby);
    grid->fitColumns(QStringLiteral("osoba_nazwa"));
    // Room for five lecturers (a course seldom has more) whatever the window
    // leaves: the courses list above gives way instead.
    QTableView* lecturers = ui->DBGridPrzedmiotOsoby;
    // Header, five rows, both frame edges and the horizontal scroll bar are added up. With a 25
    // pixel header, 30 pixel rows, a 1 pixel frame and a 15 pixel bar that is 25 + 150 + 2 + 15 =
    // 192.
    lecturers->setMinimumHeight(lecturers->horizontalHeader()->sizeHint().height()
                                + 5 * lecturers->verticalHeader()->defaultSectionSize() + 2 * lecturers->frameWidth()
                                + lecturers->horizontalScrollBar()->sizeHint().height());

    // Hours are whole and never negative: a wrong text turns its edit red
    // as it is typed and is named once when the user leaves it or saves.
    numbers_ = new NumberFields(*conventions_, this);
    // Each row pairs the hours of one form of classes with its coefficient. The field names follow
    // no single pattern (l_lk beside l_g), so they are written out.
    const struct {
        QLineEdit* hours;
        const char* field;
        QLineEdit* coefficient;
        const char* coefficientField;
    } forms[] = {{ui->DBEditProwadzacyWykG, "w_g", ui->DBEditProwadzacyWykWsp, "wsp_w"},
                 {ui->DBEditProwadzacyCwG, "c_g", ui->DBEditProwadzacyCwWsp, "wsp_c"},
                 {ui->DBEditProwadzacyLabG, "l_g", ui->DBEditProwadzacyLabWsp, "wsp_l"},
                 {ui->DBEditProwadzacyProjG, "p_g", ui->DBEditProwadzacyProjWsp, "wsp_p"},
                 {ui->DBEditProwadzacyLkG, "l_lk", ui->DBEditProwadzacyLkWsp, "wsp_lk"}};
    for (const auto& f : forms) {
        auto* binding = new EditBinding(assignments, QLatin1String(f.field), f.hours);
        // The binding itself stays silent: numbers_ marks a wrong text, and savePendingChanges()
        // looks at the result of updateRecord().
        binding->setErrorHandler([](const QString&) {});
        numbers_->add(f.hours, QString(), NumberFields::fieldProblem(assignments, QLatin1String(f.field)));
        hours_ << binding;
        QLineEdit* edit = f.hours;
        conventions_->clearZeroOnEnter(edit);
        // The dataset is put into edit mode only on an existing row, since edit() without one
        // would start a new assignment.
        conventions_->fillZeroOnLeave(edit, [&assignments] {
            if (assignments.dataset().isActive() && assignments.dataset().currentRow() >= 0)
                assignments.edit();
        });
        // The "0" filled in is the row's value at once, as if typed.
        conventions_->onLeave(edit, [edit, binding] {
            if (edit->text() == QLatin1String("0"))
                binding->updateRecord();
        });
        // Shown only: the coefficient belongs to the course and is computed there.
        auto* coefficient =
            new EditBinding(dm.DataSourcePrzedmiotyWylicz(), QLatin1String(f.coefficientField), f.coefficient);
        coefficient->setDisplayOnly(true);
    }
    // Either source can change what is allowed: a course may vanish from the list, or its
    // assignments may become empty.
    connect(&assignments, &DataSource::reset, this, &PanelPrzedmiotOsoby::enableHours);
    connect(&assignments, &DataSource::currentChanged, this, &PanelPrzedmiotOsoby::enableHours);
    connect(&dm.DataSourcePrzedmiotyWylicz(), &DataSource::reset, this, &PanelPrzedmiotOsoby::enableHours);
    connect(&dm.DataSourcePrzedmiotyWylicz(), &DataSource::currentChanged, this, &PanelPrzedmiotOsoby::enableHours);
    // The edits go in the order the line expects: lectures, tutorials, laboratories, projects,
    // computer classes. The lambda reads sesja_ when called, so setSesja() may come after binding.
    loadLine_ = new LecturerLoadLine({ui->DBEditProwadzacyWykG, ui->DBEditProwadzacyCwG, ui->DBEditProwadzacyLabG,
                                      ui->DBEditProwadzacyProjG, ui->DBEditProwadzacyLkG},
                                     [this] { return sesja_; }, this);
    // Between the grid's two buttons, so the page needs no more height.
    ui->LayoutProwadzacyPrzyciski->insertWidget(1, loadLine_, 1);
}

void PanelPrzedmiotOsoby::enableHours()
{
    // Without an assignment row an edit would start a new row with no person;
    // without a course shown (a search that matches nothing) there is nothing
    // to assign to or save for.
    bool rowShown = false, courseShown = false;
    if (bound_ && TZEPMainDataModule::exists()) {
        TZEPMainDataModule& dm = TZEPMainDataModule::instance();
        const CachedDataset& course = dm.ClientDataSetPrzedmiotyWylicz();
        courseShown = course.isActive() && course.currentRow() >= 0;
        const CachedDataset& ds = dm.ClientDataSetOsobaPrzedmiot();
        // An assignment row counts only while a course is shown. For a course with no lecturers
        // yet, the edits and the remove button are off, while adding and saving stay on.
        rowShown = courseShown && ds.isActive() && ds.currentRow() >= 0;
    }
    for (QLineEdit* e : {ui->DBEditProwadzacyWykG, ui->DBEditProwadzacyCwG, ui->DBEditProwadzacyLabG,
                         ui->DBEditProwadzacyProjG, ui->DBEditProwadzacyLkG})
        e->setEnabled(rowShown);
    ui->ButtonProwadzacyUsun->setEnabled(rowShown);
    ui->ButtonProwadzacyDodaj->setEnabled(courseShown);
    ui->ButtonProwadzacyZapisz->setEnabled(courseShown);
}

void PanelPrzedmiotOsoby::ButtonProwadzacyDodajClick()
{
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    dm.ClientDataSetStanowisko().open();
    dm.ClientDataSetTytul().open();
    TFormProwadzacyDodaj dialog(window());
    // The session must be set before exec(): without it the dialog does not load its staff list
    // and refuses to assign anyone.
    dialog.setSesja(sesja_);
    // The dialog is accepted only once the new row is saved, so cancelling costs no reread of the
    // hours.
    if (dialog.exec() == QDialog::Accepted)
        loadLine_->reload();
}

void PanelPrzedmiotOsoby::ButtonProwadzacyUsunClick()
{
    // The steps are chained: nothing is applied unless deleteRecord() returns true, and the hours
    // are reread only if applying returns 0.
    CachedDataset& assignments = TZEPMainDataModule::instance().ClientDataSetOsobaPrzedmiot();
    // Only the assignment goes; the person stays on the staff list.
    if (assignments.deleteRecord() && applyShowingRowChanged(this, assignments) == 0)
        loadLine_->reload();
}

void PanelPrzedmiotOsoby::ButtonProwadzacyZapiszClick() { savePendingChanges(); }

// There are three outcomes: true when saved, false when the check or the apply stopped it, and
// DatasetError when an edit's text cannot be stored. A caller other than the button has to handle
// the exception itself.
bool PanelPrzedmiotOsoby::savePendingChanges()
{
    // numbers_ is null until bind() has run. A failed check returns before this method stores any
    // text in the dataset.
    if (numbers_ && !numbers_->check())
        return false;
    // An edit that still has the focus may not have passed its text on, so all five are flushed
    // before the change log is applied.
    for (EditBinding* binding : hours_) {
        if (!binding->updateRecord()) {
            // The binding was created with its edit as the last argument and is expected to be its
            // child; the edit supplies the caption and text for the message.
            auto* edit = qobject_cast<QLineEdit*>(binding->parent());
            throw DatasetError(QStringLiteral("Pole „%1”: „%2” nie jest prawidłową liczbą godzin.")
                                   .arg(NumberFields::captionOf(edit), edit ? edit->text() : QString()));
        }
    }
    CachedDataset& assignments = TZEPMainDataModule::instance().ClientDataSetOsobaPrzedmiot();
    // Any result but 0 ends the save here, so neither the refresh nor the success message follows.
    if (applyShowingRowChanged(this, assignments) != 0)
        return false;
    assignments.refresh();
    showStatusMessage(this, QStringLiteral("Zapisano godziny prowadzących."));
    loadLine_->reload();
    return true;
}
