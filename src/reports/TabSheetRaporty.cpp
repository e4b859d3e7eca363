/*
 * The reports page: each button leads to runReport with a catalogue key and parameters taken from
 * the session at the moment of the click. Reports that need no choice are connected through wire;
 * the others have handlers that first read a person or faculty from the lists. Those lists are
 * filled when the page is shown. runReport queries the data, lays out the pages and opens the
 * preview. It handles only a cancelled run itself, leaving other exceptions to runShowingErrors
 * around it.
 */
#include "reports/TabSheetRaporty.h"

#include "app/ErrorText.h"
#include "app/MessageBoxes.h"
#include "app/Sesja.h"
#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRunner.h"
#include "reports/RunProgressDialog.h"

#include "ui_TabSheetRaporty.h"

#include <QShowEvent>

TabSheetRaporty::TabSheetRaporty(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TabSheetRaporty>())
{
    // Creates the widgets that every later line uses, so it has to come first.
    ui->setupUi(this);
    wire(ui->ButtonRaportUstalenieObowiazkow, QStringLiteral("ustalenie-obowiazkow"));
    wire(ui->ButtonRaportUcpBezos, QStringLiteral("wykaz-osob"));
    wire(ui->ButtonShowRaportUcpOs, QStringLiteral("polecenie-wyplaty"));
    wire(ui->ButtonShowRaportCzA, QStringLiteral("czesc-a"));
    wire(ui->ButtonShowRaportCzB, QStringLiteral("czesc-b"));
    wire(ui->ButtonShowRaportCzD, QStringLiteral("czesc-d"));
    wire(ui->BtnShowRaportZZWR, QStringLiteral("zzwr"));
    wire(ui->BtnShowRaportAnkietyzacja, QStringLiteral("ankietyzacja"));

    // Wraps a member handler in runShowingErrors. The handler pointer is captured by value because
    // the returned slot is called long after this constructor has ended.
    const auto guarded = [this](void (TabSheetRaporty::*handler)()) {
        return [this, handler] { runShowingErrors(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(ui->ButtonShowRaportOsobowy, &QPushButton::clicked, this, guarded(&TabSheetRaporty::ButtonShowRaportOsobowyClick));
    connect(ui->ButtonShowRaportRMW, &QPushButton::clicked, this, guarded(&TabSheetRaporty::ButtonShowRaportRMWClick));
    connect(ui->ButtonShowRaportZestZbior, &QPushButton::clicked, this,
            guarded(&TabSheetRaporty::ButtonShowRaportZestZbiorClick));
    connect(ui->RadioBtnWszyscyRosobowy, &QRadioButton::clicked, this, &TabSheetRaporty::RadioBtnWszyscyRosobowyClick);
    connect(ui->RadioBtnWybranyRosobowy, &QRadioButton::clicked, this, &TabSheetRaporty::RadioBtnWybranyRosobowyClick);
    // These three buttons bypass wire, so their enabled state is set here by the same rule. In the
    // catalogue rmw and zajecia-zlecane are not available, so their buttons start disabled, while
    // osobowy is enabled.
    for (const auto& [button, key] : {std::pair{ui->ButtonShowRaportOsobowy, "osobowy"},
                                      std::pair{ui->ButtonShowRaportRMW, "rmw"},
                                      std::pair{ui->ButtonShowRaportZestZbior, "zajecia-zlecane"}}) {
        const ReportDefinition* report = ReportCatalog::find(QString::fromLatin1(key));
        button->setEnabled(report && report->available);
    }
}

// Defined here, where ui_TabSheetRaporty.h supplies the complete type that unique_ptr must delete.
TabSheetRaporty::~TabSheetRaporty() = default;

void TabSheetRaporty::wire(QPushButton* button, const QString& key)
{
    const ReportDefinition* report = ReportCatalog::find(key);
    // A report whose template is not part of the program yet cannot be run.
    button->setEnabled(report && report->available);
    // The parameters are read inside the slot, not when connecting, so a later change of year or
    // semester in the session is picked up by the next click.
    connect(button, &QPushButton::clicked, this,
            [this, key] { runShowingErrors(this, [this, key] { runReport(key, sessionParameters()); }); });
}

void TabSheetRaporty::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Refilling then would wipe the person the user had chosen.
    if (!event->spontaneous())
        runShowingErrors(this, [this] { fillChoiceLists(); });
}

void TabSheetRaporty::fillChoiceLists()
{
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    CachedDataset& faculties = dm.ClientDataSetWydzial();
    faculties.open();
    // Read before clear, which would lose it. The id is kept rather than the index, because the
    // same faculty may sit in another row after the refill.
    const QVariant chosenFaculty = ui->DBLComboBoxWydzialyRMW->currentData();
    ui->DBLComboBoxWydzialyRMW->clear();
    for (int r = 0; r < faculties.recordCount(); ++r)
        ui->DBLComboBoxWydzialyRMW->addItem(faculties.valueAt(r, QStringLiteral("opis")).toString(),
                                            faculties.valueAt(r, QStringLiteral("idWydzial")));
    // findData gives -1 when the earlier faculty is gone, which leaves the box without a choice;
    // the click handlers test for that.
    ui->DBLComboBoxWydzialyRMW->setCurrentIndex(ui->DBLComboBoxWydzialyRMW->findData(chosenFaculty));

    CachedDataset& staff = dm.ClientDataSetOsoby();
    ui->DBLComboWybranyRosobowy->clear();
    // Unlike the faculties, the staff dataset is not opened here; while it is inactive the list
    // stays empty.
    if (staff.isActive()) {
        for (int r = 0; r < staff.recordCount(); ++r)
            ui->DBLComboWybranyRosobowy->addItem(staff.valueAt(r, QStringLiteral("nazwiskoimie")).toString(),
                                                 staff.valueAt(r, QStringLiteral("idOsoba")));
    }
    // Qt selects the first item added to an empty box. Clearing that makes the user choose, so a
    // report is not run for whoever happens to be first.
    ui->DBLComboWybranyRosobowy->setCurrentIndex(-1);
}

// Without a session the parameters keep their default values.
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

// An unknown key ends quietly. The report pointer refers to the static catalogue, so the output
// may keep its reference to it throughout the preview.
void TabSheetRaporty::runReport(const QString& key, ReportParameters parameters)
{
    const ReportDefinition* report = ReportCatalog::find(key);
    if (!report)
        return;
    // A run that takes more than a moment shows its progress; cancelling it
    // simply stops the run: no preview, no message.
    auto progress = std::make_unique<RunProgressDialog>(window(), report->caption);
    try {
        const ReportData data =
            ReportRunner(TZEPMainDataModule::instance().LOCALZEP()).run(*report, parameters, progress.get());
        // The progress covers the layout as well as the queries, so a cancel in either phase lands
        // in the catch below, and unwinding destroys the dialog.
        ReportOutput output(*report, data, progress.get());
        progress.reset(); // closed before the preview opens
        output.preview(window());
    } catch (const RunCancelled&) {
    }
}

// The constructor ties no button of this page to this report, so it is started by a call from
// elsewhere.
void TabSheetRaporty::runDataCheckReport()
{
    runShowingErrors(this, [this] { runReport(QStringLiteral("sprawdz-pokrycie"), sessionParameters()); });
}

void TabSheetRaporty::ButtonShowRaportOsobowyClick()
{
    ReportParameters p = sessionParameters();
    // idOsoba is set only for a chosen person; with the other radio button it stays unset, even if
    // the disabled box still shows a name.
    if (ui->RadioBtnWybranyRosobowy->isChecked()) {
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
    // parDlaKogo carries the faculty picked in the list, while parWydzial remains that of the
    // logged-in user.
    p.parDlaKogo = ui->DBLComboBoxWydzialyRMW->currentData().toInt();
    runReport(QStringLiteral("rmw"), p);
}

void TabSheetRaporty::ButtonShowRaportZestZbiorClick()
{
    // Shares the faculty box with the RMW report, so one choice serves both buttons.
    if (ui->DBLComboBoxWydzialyRMW->currentIndex() < 0) {
        MessageBoxes::current().error(this, QStringLiteral("Wybierz wydział z listy"));
        return;
    }
    ReportParameters p = sessionParameters();
    p.parDlaKogo = ui->DBLComboBoxWydzialyRMW->currentData().toInt();
    runReport(QStringLiteral("zajecia-zlecane"), p);
}

// Only disables the box; its selection is kept and returns to use when the other radio button is
// clicked.
void TabSheetRaporty::RadioBtnWszyscyRosobowyClick() { ui->DBLComboWybranyRosobowy->setEnabled(false); }
void TabSheetRaporty::RadioBtnWybranyRosobowyClick() { ui->DBLComboWybranyRosobowy->setEnabled(true); }
