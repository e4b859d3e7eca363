#pragma once

#include <QDialog>

#include <memory>

class FieldConventions;
class QComboBox;
class Sesja;

namespace Ui {
class TFormDodajOsobe;
}

// "Nowa osoba": creates a staff row of the Session's year and the user's
// faculty. The department list is filtered while the dialog exists, from
// its creation until it closes.
class TFormDodajOsobe : public QDialog {
    Q_OBJECT
public:
    explicit TFormDodajOsobe(QWidget* parent = nullptr);
    ~TFormDodajOsobe() override;

    void setSesja(const Sesja* sesja) { sesja_ = sesja; }

    void FormShow();
    void FormClose();
    void ButtonDodajOsobeZapiszClick();
    void ButtonDodajOsobeAnulujClick();
    // The position list closed: the duty becomes the position's default.
    void DBLComboBoxDodajOsobeStanowiskoCloseUp();
    bool validateFormFields();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TFormDodajOsobe> ui;
    FieldConventions* conventions_;
    const Sesja* sesja_ = nullptr;
    bool closed_ = false;
};
