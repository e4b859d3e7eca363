/*
 * Shows change history in a grid, in one of two modes set by the show method called. showCourse()
 * and showPerson() hide the filter and list one record's entries; showFaculty() keeps the filter,
 * stores the session and runs the same query as the button. sesja_ tells the modes apart, being
 * null unless showFaculty() was called. model_ is null until one of the show methods has run.
 */
#include "common/TFormHistoriaZmian.h"

#include "common/ChangeHistoryModel.h"
#include "common/CurrentRowInView.h"
#include "common/ErrorText.h"
#include "common/GridColumnFit.h"
#include "common/Mnemonics.h"
#include "common/Sesja.h"
#include "data/ChangeHistory.h"
#include "data/TZEPMainDataModule.h"

#include "ui_TFormHistoriaZmian.h"

#include <QDate>
#include <QHeaderView>

TFormHistoriaZmian::TFormHistoriaZmian(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormHistoriaZmian>()),
      history_(std::make_unique<ChangeHistory>(TZEPMainDataModule::instance().LOCALZEP()))
{
    ui->setupUi(this);
    ui->DBGridHistoria->verticalHeader()->setDefaultSectionSize(18);
    ui->DBGridHistoria->verticalHeader()->hide();
    // The dates are only a proposal, the last month up to today: they stay disabled, and out of
    // the filter, until their check box is ticked.
    ui->DateEditHistoriaOd->setDate(QDate::currentDate().addMonths(-1));
    ui->DateEditHistoriaDo->setDate(QDate::currentDate());
    ui->DateEditHistoriaOd->setEnabled(false);
    ui->DateEditHistoriaDo->setEnabled(false);
    connect(ui->CheckBoxHistoriaOd, &QCheckBox::toggled, ui->DateEditHistoriaOd, &QWidget::setEnabled);
    connect(ui->CheckBoxHistoriaDo, &QCheckBox::toggled, ui->DateEditHistoriaDo, &QWidget::setEnabled);
    connect(ui->ButtonHistoriaPokaz, &QPushButton::clicked, this,
            [this] { runShowingErrors(this, [this] { ButtonHistoriaPokazClick(); }); });
    connect(ui->EditHistoriaRekord, &QLineEdit::returnPressed, ui->ButtonHistoriaPokaz, &QPushButton::click);
    connect(ui->ButtonHistoriaZamknij, &QPushButton::clicked, this, &QDialog::accept);
    new CurrentRowInView(ui->DBGridHistoria);
    QString keys;
    Mnemonics::apply(this, keys);
}

// Defined here, where the types held by the unique_ptrs are complete; the header only declares
// them.
TFormHistoriaZmian::~TFormHistoriaZmian() = default;

void TFormHistoriaZmian::showRecord(const QString& title)
{
    setWindowTitle(QStringLiteral("Historia zmian – ") + title);
    ui->GroupBoxHistoriaFiltr->hide();
    // The dialog owns the model as its parent, since setModel() does not take ownership.
    model_ = new ChangeHistoryModel(false, this);
    ui->DBGridHistoria->setModel(model_);
}

void TFormHistoriaZmian::showCourse(qlonglong idPrzedmiot, const QString& name)
{
    showRecord(name);
    model_->setEntries(history_->ofCourse(idPrzedmiot));
    fitColumns();
}

void TFormHistoriaZmian::showPerson(qlonglong idOsoba, const QString& name)
{
    showRecord(name);
    model_->setEntries(history_->ofPerson(idOsoba));
    fitColumns();
}

void TFormHistoriaZmian::showFaculty(const Sesja& sesja)
{
    // Only the address is kept, and each later click on the button reads it, so the session must
    // outlive the dialog.
    sesja_ = &sesja;
    setWindowTitle(QStringLiteral("Historia zmian – rok akademicki %1/%2").arg(sesja.rok()).arg(sesja.rok() + 1));
    model_ = new ChangeHistoryModel(true, this);
    ui->DBGridHistoria->setModel(model_);
    // The same limits of faculty, year and department as in ButtonHistoriaPokazClick(), so that
    // the choice of users matches the list.
    ChangeFilter scope;
    scope.idWydzial = sesja.user().idWydzial();
    scope.rok = sesja.rok();
    if (sesja.user().isDepartmentUser())
        scope.department = sesja.user().idZaklad();
    ui->ComboBoxHistoriaUzytkownik->clear();
    // Must stay the first entry: the query takes index 0 as no filter by user.
    ui->ComboBoxHistoriaUzytkownik->addItem(QStringLiteral("wszyscy"));
    ui->ComboBoxHistoriaUzytkownik->addItems(history_->logins(scope));
    // Called directly and not through the button's handler, so an exception from the query reaches
    // the caller of showFaculty().
    ButtonHistoriaPokazClick();
}

void TFormHistoriaZmian::ButtonHistoriaPokazClick()
{
    // Without a session there is no faculty or year to ask for. The test also protects model_,
    // which may still be null then.
    if (!sesja_)
        return;
    ChangeFilter filter;
    filter.idWydzial = sesja_->user().idWydzial();
    filter.rok = sesja_->rok();
    if (sesja_->user().isDepartmentUser())
        filter.department = sesja_->user().idZaklad();
    if (ui->ComboBoxHistoriaUzytkownik->currentIndex() > 0)
        filter.login = ui->ComboBoxHistoriaUzytkownik->currentText();
    filter.record = ui->EditHistoriaRekord->text();
    if (ui->CheckBoxHistoriaOd->isChecked())
        filter.from = ui->DateEditHistoriaOd->date();
    if (ui->CheckBoxHistoriaDo->isChecked())
        filter.to = ui->DateEditHistoriaDo->date();
    model_->setEntries(history_->latest(filter));
    const int shown = model_->rowCount();
    // A full list means that older changes may be left out. A total exactly equal to the limit
    // gives the same text, as the two cases look alike here.
    ui->LabelHistoriaIle->setText(shown >= filter.limit
                                      ? QStringLiteral("Pokazano %1 najnowszych zmian; zawęź filtr, aby zobaczyć "
                                                       "wcześniejsze.").arg(shown)
                                      : QStringLiteral("Zmian: %1").arg(shown));
    fitColumns();
}

void TFormHistoriaZmian::fitColumns()
{
    if (!model_)
        return;
    if (!sesja_) // one record's history; the faculty's list counts its own
        ui->LabelHistoriaIle->setText(QStringLiteral("Zmian: %1").arg(model_->rowCount()));
    // Every column as wide as its first screen needs (a long name cut at a
    // quarter of the window); old → new takes the rest.
    QTableView* grid = ui->DBGridHistoria;
    // A window 1000 wide caps a column at 250, so one needing 300 is cut; at 480 a quarter would
    // be 120, and the floor of 160 applies.
    const int widest = std::max(160, width() / 4);
    // Stops before the last column, whose width comes from the stretching below.
    for (int c = 0; c + 1 < model_->columnCount(); ++c)
        grid->setColumnWidth(c, std::min(GridColumnFit::neededWidth(grid, c) + 12, widest));
    grid->horizontalHeader()->setStretchLastSection(true);
}
