#pragma once

#include "common/PersonLoad.h"

#include <QDialog>

#include <memory>

class DatasetGridBinding;
class SearchBox;
class Sesja;

namespace Ui {
class TFormProwadzacyDodaj;
}

// "Nowa osoba prowadząca": assigns a staff member of the faculty to the
// current course with hours per form of classes. Showing it re-reads the
// staff of the Session's year, sorted by surname.
class TFormProwadzacyDodaj : public QDialog {
    Q_OBJECT
public:
    explicit TFormProwadzacyDodaj(QWidget* parent = nullptr);
    ~TFormProwadzacyDodaj() override;

    void setSesja(const Sesja* sesja) { sesja_ = sesja; }

    void FormShow();
    void Button1Click();
    void Button2Click();
    void DBGrid1TitleClick(const QString& field);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void showSelectedPerson();

    std::unique_ptr<Ui::TFormProwadzacyDodaj> ui;
    DatasetGridBinding* grid_ = nullptr;
    SearchBox* search_ = nullptr;
    PersonLoad load_;
    const Sesja* sesja_ = nullptr;
};
