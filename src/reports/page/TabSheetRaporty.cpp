/*
 * Turns clicks on the reports page into report runs. A button's handler gathers the session's
 * faculty, year and semester, adds a choice from the page where the report needs one, and hands a
 * catalogue key to runReport(), which fetches the data, lays out the pages and opens the preview.
 * Errors thrown on the way surface in the runShowingErrors() wrapper around the handler, while a
 * cancelled run ends quietly inside runReport(). The choice lists are refilled when the program
 * shows the page.
 */
#include "reports/page/TabSheetRaporty.h"

#include "common/ErrorText.h"
#include "common/MessageBoxes.h"
#include "common/Sesja.h"
#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"
#include "reports/page/PreviewPresenter.h"
#include "reports/page/RunProgressDialog.h"
#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportOutput.h"
#include "reports/run/ReportRunner.h"
#include "reports/run/TZEPRaportyDataModule.h"

#include "ui_TabSheetRaporty.h"

#include <QShowEvent>

TabSheetRaporty::TabSheetRaporty(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TabSheetRaporty>())
{
    ui->setupUi(this);
    wire(ui->ButtonShowRaportOsobowy, "osobowy", &TabSheetRaporty::ButtonShowRaportOsobowyClick);
    wire(ui->ButtonRaportUstalenieObowiazkow, "ustalenie-obowiazkow",
         &TabSheetRaporty::ButtonRaportUstalenieObowiazkowClick);
    wire(ui->ButtonRaportUcpBezos, "wykaz-osob", &TabSheetRaporty::ButtonRaportUcpBezosClick);
    wire(ui->ButtonShowRaportUcpOs, "polecenie-wyplaty", &TabSheetRaporty::ButtonShowRaportUcpOsClick);
    wire(ui->ButtonShowRaportCzA, "czesc-a", &TabSheetRaporty::ButtonShowRaportCzAClick);
    wire(ui->ButtonShowRaportCzB, "czesc-b", &TabSheetRaporty::ButtonShowRaportCzBClick);
    wire(ui->ButtonShowRaportCzD, "czesc-d", &TabSheetRaporty::ButtonShowRaportCzDClick);
    wire(ui->ButtonShowRaportRMW, "rmw", &TabSheetRaporty::ButtonShowRaportRMWClick);
    wire(ui->ButtonShowRaportZestZbior, "zajecia-zlecane", &TabSheetRaporty::ButtonShowRaportZestZbiorClick);
    wire(ui->BtnShowRaportZZWR, "zzwr", &TabSheetRaporty::BtnShowRaportZZWRClick);
    wire(ui->BtnShowRaportAnkietyzacja, "ankietyzacja", &TabSheetRaporty::BtnShowRaportAnkietyzacjaClick);
    connect(ui->RadioBtnWszyscyRosobowy, &QRadioButton::clicked, this, &TabSheetRaporty::RadioBtnWszyscyRosobowyClick);
    connect(ui->RadioBtnWybranyRosobowy, &QRadioButton::clicked, this, &TabSheetRaporty::RadioBtnWybranyRosobowyClick);
}

// Defaulted here, where Ui::TabSheetRaporty and TZEPRaportyDataModule are complete types; the
// header merely declares them, and unique_ptr cannot delete an incomplete type.
TabSheetRaporty::~TabSheetRaporty() = default;

// The key given here decides whether the button is enabled; the key that is run is written again
// in the handler, so the two must be changed together. The error box belongs to the connection: a
// handler called directly lets its exceptions out to the caller.
void TabSheetRaporty::wire(QPushButton* button, const char* key, void (TabSheetRaporty::*handler)())
{
    const ReportDefinition* report = ReportCatalog::find(QString::fromLatin1(key));
    button->setEnabled(report != nullptr);
    connect(button, &QPushButton::clicked, this,
            [this, handler] { runShowingErrors(this, [this, handler] { (this->*handler)(); }); });
}

void TabSheetRaporty::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they leave the lists as they are.
    if (!event->spontaneous())
        runShowingErrors(this, [this] { fillChoiceLists(); });
}

void TabSheetRaporty::fillChoiceLists()
{
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    CachedDataset& faculties = dm.ClientDataSetWydzial();
    faculties.open();
    // Remembered by id, not by row, because clear() drops the selection and the refilled list may
    // be ordered differently.
    const QVariant chosenFaculty = ui->DBLComboBoxWydzialyRMW->currentData();
    ui->DBLComboBoxWydzialyRMW->clear();
    for (int r = 0; r < faculties.recordCount(); ++r)
        ui->DBLComboBoxWydzialyRMW->addItem(faculties.valueAt(r, QStringLiteral("opis")).toString(),
                                            faculties.valueAt(r, QStringLiteral("idWydzial")));
    // Qt selects the first row when an empty combo box gets its first item. If the earlier id is
    // no longer listed, findData() gives -1, which clears that selection, so nobody runs a report
    // for a faculty they did not pick.
    ui->DBLComboBoxWydzialyRMW->setCurrentIndex(ui->DBLComboBoxWydzialyRMW->findData(chosenFaculty));

    CachedDataset& staff = dm.ClientDataSetOsoby();
    // The staff page opens the staff on its first showing; when this page
    // comes first, it opens them itself, so the person can be chosen.
    if (!staff.isActive() && sesja_) {
        staff.setParam(QStringLiteral("rok"), sesja_->rok());
        staff.setParam(QStringLiteral("idWydzial"), sesja_->user().idWydzial());
        staff.open();
    }
    const QVariant chosenPerson = ui->DBLComboWybranyRosobowy->currentData();
    ui->DBLComboWybranyRosobowy->clear();
    if (staff.isActive()) {
        for (int r = 0; r < staff.recordCount(); ++r)
            ui->DBLComboWybranyRosobowy->addItem(staff.valueAt(r, QStringLiteral("nazwiskoimie")).toString(),
                                                 staff.valueAt(r, QStringLiteral("idOsoba")));
    }
    // Done for a closed staff dataset too: the list is then empty and the index becomes -1, which
    // the personal report's handler takes as no choice.
    ui->DBLComboWybranyRosobowy->setCurrentIndex(ui->DBLComboWybranyRosobowy->findData(chosenPerson));
}

// Without a session the parameters keep their defaults.
ReportParameters TabSheetRaporty::sessionParameters() const
{
    ReportParameters p;
    if (sesja_) {
        p.parWydzial = sesja_->user().idWydzial();
        p.parRok = sesja_->rok();
        p.parSemestr = sesja_->semestr();
    }
    return p;
}

// Shared path of the reports. Locals are destroyed in reverse order, so the order of declaration
// matters: output and data go first, then endRun releases the module, and the runner goes last.
void TabSheetRaporty::runReport(const QString& key, ReportParameters parameters, TZEPRaportyDataModule* module)
{
    const ReportDefinition* report = ReportCatalog::find(key);
    if (!report)
        return;
    // A run that takes more than a moment shows its progress; cancelling it
    // simply stops the run: no preview, no message.
    auto progress = std::make_unique<RunProgressDialog>(window(), report->caption);
    try {
        // The runner holds a report's own connection until the preview closes.
        ReportRunner runner(TZEPMainDataModule::instance().LOCALZEP());
        // part D's module releases its connection when the preview closes, however it ends
        struct EndRun {
            TZEPRaportyDataModule* module;
            // Runs after a closed preview, a cancelled run and an error alike; module is null for
            // reports that the runner queries itself.
            ~EndRun()
            {
                if (module)
                    module->endRun();
            }
        } endRun{module};
        // Exactly one of the two runs the queries. Either may throw RunCancelled through the
        // progress object, which skips the layout and the preview.
        const ReportData data =
            module ? module->run(parameters, progress.get()) : runner.run(*report, parameters, progress.get());
        ReportOutput output(*report, data);
        output.prepare(progress.get());
        progress.reset(); // closed before the preview opens
        // The real presenter returns when its window is closed, so output and data must stay in
        // scope across this call.
        PreviewPresenter::current().show(window(), ReportCatalog::previewTitle(*report, parameters), output.pages());
    } catch (const RunCancelled&) {
    }
}

// Not wired to a button of this page, so it brings its own error box.
void TabSheetRaporty::runDataCheckReport()
{
    runShowingErrors(this, [this] { runReport(QStringLiteral("sprawdz-pokrycie"), sessionParameters()); });
}

void TabSheetRaporty::ButtonShowRaportOsobowyClick()
{
    ReportParameters p = sessionParameters();
    if (ui->RadioBtnWybranyRosobowy->isChecked()) {
        // With no row selected, currentData() is invalid and toInt() would give 0, a person id
        // nobody chose. When the other radio button is checked, idOsoba keeps its default.
        if (ui->DBLComboWybranyRosobowy->currentIndex() < 0) {
            MessageBoxes::current().error(this, QStringLiteral("Wybierz osobę z listy"));
            return;
        }
        p.idOsoba = ui->DBLComboWybranyRosobowy->currentData().toInt();
    }
    runReport(QStringLiteral("osobowy"), p);
}

void TabSheetRaporty::ButtonShowRaportRMWClick()
{
    if (ui->DBLComboBoxWydzialyRMW->currentIndex() < 0) {
        MessageBoxes::current().error(this, QStringLiteral("Wybierz wydział z listy"));
        return;
    }
    ReportParameters p = sessionParameters();
    // The faculty picked in the list travels in parDlaKogo; parWydzial still holds the session's
    // own faculty.
    p.parDlaKogo = ui->DBLComboBoxWydzialyRMW->currentData().toInt();
    runReport(QStringLiteral("rmw"), p);
}

// Reads the same faculty list as the RMW report, so one choice serves both.
void TabSheetRaporty::ButtonShowRaportZestZbiorClick()
{
    if (ui->DBLComboBoxWydzialyRMW->currentIndex() < 0) {
        MessageBoxes::current().error(this, QStringLiteral("Wybierz wydział z listy"));
        return;
    }
    ReportParameters p = sessionParameters();
    p.parDlaKogo = ui->DBLComboBoxWydzialyRMW->currentData().toInt();
    runReport(QStringLiteral("zajecia-zlecane"), p);
}

void TabSheetRaporty::ButtonShowRaportCzAClick() { runReport(QStringLiteral("czesc-a"), sessionParameters()); }
void TabSheetRaporty::ButtonShowRaportCzBClick() { runReport(QStringLiteral("czesc-b"), sessionParameters()); }
void TabSheetRaporty::ButtonShowRaportCzDClick()
{
    // a new report data module for every run; the previous run's is released
    ZEPRaportyDataModule_.reset();
    // Kept in a member, so ZEPRaportyDataModule() still answers after the run; a pointer taken
    // from it dangles after the next click. The reset above comes first because assignment alone
    // would build the new module while the old one was still alive.
    ZEPRaportyDataModule_ = std::make_unique<TZEPRaportyDataModule>(TZEPMainDataModule::instance().LOCALZEP());
    runReport(QStringLiteral("czesc-d"), sessionParameters(), ZEPRaportyDataModule_.get());
}
void TabSheetRaporty::ButtonRaportUcpBezosClick() { runReport(QStringLiteral("wykaz-osob"), sessionParameters()); }
void TabSheetRaporty::ButtonShowRaportUcpOsClick()
{
    runReport(QStringLiteral("polecenie-wyplaty"), sessionParameters());
}
void TabSheetRaporty::ButtonRaportUstalenieObowiazkowClick()
{
    runReport(QStringLiteral("ustalenie-obowiazkow"), sessionParameters());
}
void TabSheetRaporty::BtnShowRaportZZWRClick() { runReport(QStringLiteral("zzwr"), sessionParameters()); }
void TabSheetRaporty::BtnShowRaportAnkietyzacjaClick()
{
    runReport(QStringLiteral("ankietyzacja"), sessionParameters());
}

// Greys the list but keeps its selection; the report handler goes by the radio button, not by
// whether the list is enabled.
void TabSheetRaporty::RadioBtnWszyscyRosobowyClick() { ui->DBLComboWybranyRosobowy->setEnabled(false); }
void TabSheetRaporty::RadioBtnWybranyRosobowyClick() { ui->DBLComboWybranyRosobowy->setEnabled(true); }
