#pragma once

#include <QDialog>

#include <memory>

class FieldConventions;
class QLineEdit;
class Sesja;
class TMainForm;

namespace Ui {
class TFormLogin;
}

// The first window: login name, password, academic year and semester. A
// successful login builds the User and the Session, opens the main window
// on the courses page and hides this dialog for the rest of the run.
class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(QWidget* parent = nullptr);
    ~TFormLogin() override;

    // After a successful login; null before.
    TMainForm* mainForm() const { return mainForm_.get(); }
    const Sesja* sesja() const { return sesja_.get(); }

    bool validateFormFields();
    void ButtonLoginZalogujClick();
    void ButtonLoginZamknijClick();

protected:
    void showEvent(QShowEvent* event) override;
    // The first window: closing it before a login ends the program.
    void closeEvent(QCloseEvent* event) override;
    void reject() override { close(); }
    void FormShow();

private:
    // The index of the semester item whose text is the typed one, or -1.
    int chosenSemester() const;
    void przywrocKolorPolaEdit(QLineEdit* edit);

    std::unique_ptr<Ui::TFormLogin> ui;
    FieldConventions* conventions_;
    std::unique_ptr<Sesja> sesja_;
    std::unique_ptr<TMainForm> mainForm_;
};
