/*
 * Changes the logged-in user's password from three fields: the current one, the new one and its
 * repetition. The button first validates the fields, then checks the current password with an
 * Authenticator, and stores the new one only when both steps pass.
 */
#include "app/TabSheetHaslo.h"

#include "common/ErrorText.h"
#include "common/FieldConventions.h"
#include "common/MessageBoxes.h"
#include "common/Sesja.h"
#include "data/TZEPMainDataModule.h"
#include "login/Authenticator.h"

#include "ui_TabSheetHaslo.h"

TabSheetHaslo::TabSheetHaslo(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TabSheetHaslo>()), conventions_(new FieldConventions(this))
{
    ui->setupUi(this);
    for (QLineEdit* edit : {ui->EditStareHaslo, ui->EditNoweHaslo, ui->EditNoweHasloRep})
        conventions_->onLeave(edit, [this, edit] { przywrocKolorPolaEdit(edit); });
    connect(ui->BtnZmienHaslo, &QPushButton::clicked, this,
            [this] { runShowingErrors(this, [this] { BtnZmienHasloClick(); }); });
}

TabSheetHaslo::~TabSheetHaslo() = default;

void TabSheetHaslo::przywrocKolorPolaEdit(QLineEdit* edit) { FieldConventions::przywrocKolorPolaEdit(edit); }

bool TabSheetHaslo::validateHasloTabFields()
{
    FieldConventions::Check check;
    check.text(ui->EditStareHaslo).text(ui->EditNoweHaslo).text(ui->EditNoweHasloRep);
    // Two empty fields compare equal, so the extra message line appears only when the texts really
    // differ.
    const bool repeated = ui->EditNoweHaslo->text() == ui->EditNoweHasloRep->text();
    check.require(ui->EditNoweHasloRep, repeated);
    if (check.passed())
        return true;
    QString message = QStringLiteral("Wypełnij lub popraw pola zaznaczone na czerwono");
    if (!repeated)
        message += QStringLiteral("\nPowtórz prawidłowo nowe hasło");
    MessageBoxes::current().error(this, message);
    return false;
}

void TabSheetHaslo::BtnZmienHasloClick()
{
    if (!validateHasloTabFields())
        return;
    Authenticator authenticator(TZEPMainDataModule::instance().ClientDataSetUsers());
    // A missing session gives the same message as a wrong password, and is tested first because
    // the user name comes from it.
    if (!sesja_ || !authenticator.check(sesja_->user().username(), ui->EditStareHaslo->text())) {
        MessageBoxes::current().error(this, QStringLiteral("Podaj poprawnie swoje obecne hasło"));
        return;
    }

    // Only the new password is passed, without a user name, on the same object that has just
    // checked the user. If this throws, the success message is not reached.
    authenticator.storeCredential(ui->EditNoweHaslo->text());
    MessageBoxes::current().information(this, QStringLiteral("Hasło zostało zmienione"));
}
