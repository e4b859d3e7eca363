#pragma once

#include "data/NewAcademicYear.h"

#include <QDialog>

#include <memory>

class Sesja;

namespace Ui {
class TFormNowyRok;
}

// Prepares the next academic year of the user's faculty: shows what a copy
// of the Session's year would create, skip or leave for the user to decide,
// and creates it on "Utwórz". Faculty users only.
class TFormNowyRok : public QDialog {
    Q_OBJECT
public:
    explicit TFormNowyRok(QWidget* parent = nullptr);
    ~TFormNowyRok() override;

    void setSesja(const Sesja* sesja);

    void ButtonUtworzClick();
    // Reads the preview again for the chosen year and ticks.
    void showPreview();

private:
    NewYearOptions options() const;

    std::unique_ptr<Ui::TFormNowyRok> ui;
    const Sesja* sesja_ = nullptr;
};
