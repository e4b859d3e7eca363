#pragma once

#include <QWidget>

#include <memory>

class QPushButton;
class Sesja;
class TZEPRaportyDataModule;
struct ReportDefinition;
struct ReportParameters;

namespace Ui {
class TabSheetRaporty;
}

// The reports page of the main window: one group box per report.
class TabSheetRaporty : public QWidget {
    Q_OBJECT
public:
    explicit TabSheetRaporty(QWidget* parent = nullptr);
    ~TabSheetRaporty() override;

    void setSesja(const Sesja* sesja) { sesja_ = sesja; }

    // The data-check report, also wanted from the courses page.
    void runDataCheckReport();

    // The buttons' handlers, one per report.
    void ButtonShowRaportOsobowyClick();
    void ButtonShowRaportRMWClick();
    void ButtonShowRaportZestZbiorClick();
    void ButtonShowRaportCzAClick();
    void ButtonShowRaportCzBClick();
    void ButtonShowRaportCzDClick();
    void ButtonRaportUcpBezosClick();
    void ButtonShowRaportUcpOsClick();
    void ButtonRaportUstalenieObowiazkowClick();
    void BtnShowRaportZZWRClick();
    void BtnShowRaportAnkietyzacjaClick();
    void RadioBtnWszyscyRosobowyClick();
    void RadioBtnWybranyRosobowyClick();

    // Part D's report data module of the last run (null before the first).
    TZEPRaportyDataModule* ZEPRaportyDataModule() const { return ZEPRaportyDataModule_.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Runs a report with the Session's faculty, year and semester.
    // Part D passes its report data module, which runs the queries instead.
    void runReport(const QString& key, ReportParameters parameters, TZEPRaportyDataModule* module = nullptr);
    ReportParameters sessionParameters() const;
    void fillChoiceLists();
    // Connects a button to its handler (errors shown in a box); a report
    // whose template is not part of the program yet leaves it disabled.
    void wire(QPushButton* button, const char* key, void (TabSheetRaporty::*handler)());

    std::unique_ptr<Ui::TabSheetRaporty> ui;
    const Sesja* sesja_ = nullptr;
    std::unique_ptr<TZEPRaportyDataModule> ZEPRaportyDataModule_;
};
