/*
 * Asks for login, password, year and semester, and opens the main window once they are accepted.
 * Showing the dialog fills in the year; the login button then runs the field check, the credential
 * check and the year check in turn, each failure leaving the dialog open with a message. The
 * dialog owns the session and the main window, so after a login it is hidden and lives on. The
 * data module must exist before the button is used.
 */
#include "app/TFormLogin.h"

#include "app/TMainForm.h"
#include "common/Clock.h"
#include "common/ErrorText.h"
#include "common/FieldConventions.h"
#include "common/LengthLimit.h"
#include "common/MessageBoxes.h"
#include "common/Mnemonics.h"
#include "common/Sesja.h"
#include "data/TZEPMainDataModule.h"
#include "login/Authenticator.h"

#include "ui_TFormLogin.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

// The banner lives in the resources of this static library, which must be
// registered by hand (outside any namespace: the macro declares a function).
static void registerResources()
{
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(app);
        done = true;
    }
}

namespace {

const QString missingFieldsMessage = QStringLiteral("Uzupełnij lub popraw pola zaznaczone na czerwono");
const QString badCredentialsMessage = QStringLiteral("Nieprawidłowy login lub hasło");


} // namespace

TFormLogin::TFormLogin(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormLogin>()), conventions_(new FieldConventions(this))
{
    // Must come before setupUi, which builds the widgets that show the banner.
    registerResources();
    ui->setupUi(this);
    // The form's length limits refuse a too long text with a hint instead of cutting it.
    LengthLimit::applyToMaxLengths(this);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The size is fixed first because the centring below reads it through size().
    setFixedSize(421, 266);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));

    for (QLineEdit* edit : {ui->EditLoginLogin, ui->EditLoginHaslo})
        conventions_->onLeave(edit, [this, edit] { przywrocKolorPolaEdit(edit); });

    // Errors thrown while logging in are handled by runShowingErrors, so they don't escape into
    // the event loop.
    connect(ui->ButtonLoginZaloguj, &QPushButton::clicked, this,
            [this] { runShowingErrors(this, [this] { ButtonLoginZalogujClick(); }); });
    connect(ui->ButtonLoginZamknij, &QPushButton::clicked, this, &TFormLogin::ButtonLoginZamknijClick);
    QString keys;
    Mnemonics::apply(this, keys);
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
TFormLogin::~TFormLogin() = default;

void TFormLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // skipping them keeps a year the user has already changed.
    if (!event->spontaneous())
        FormShow();
}

void TFormLogin::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    // Ends the event loop, and with it the program; hide() sends no close event and so doesn't get
    // here.
    QCoreApplication::quit();
}

void TFormLogin::FormShow()
{
    ui->ComboBoxLoginRok->setCurrentText(QString::number(Clock::today().year()));
}

void TFormLogin::przywrocKolorPolaEdit(QLineEdit* edit) { FieldConventions::przywrocKolorPolaEdit(edit); }

bool TFormLogin::validateFormFields()
{
    return FieldConventions::Check().text(ui->EditLoginLogin).text(ui->EditLoginHaslo).passed();
}

// The semester is the entry's position in the list, compared without regard to case: the first
// entry gives 0, the second 1.
int TFormLogin::chosenSemester() const
{
    return ui->ComboBoxLoginSemestr->findText(ui->ComboBoxLoginSemestr->currentText(), Qt::MatchFixedString);
}

void TFormLogin::ButtonLoginZalogujClick()
{
    if (!validateFormFields()) {
        MessageBoxes::current().error(this, missingFieldsMessage);
        return;
    }
    const QString password = ui->EditLoginHaslo->text();
    Authenticator authenticator(TZEPMainDataModule::instance().ClientDataSetUsers());
    std::optional<User> user = authenticator.check(ui->EditLoginLogin->text(), password);
    if (!user) {
        MessageBoxes::current().error(this, badCredentialsMessage);
        return;
    }

    bool isNumber = false;
    // Spaces around the year are accepted, so " 2026 " gives 2026, while an empty text or
    // "2026/27" is refused.
    const int rok = ui->ComboBoxLoginRok->currentText().trimmed().toInt(&isNumber);
    if (!isNumber) {
        MessageBoxes::current().error(
            this, QStringLiteral("„%1” nie jest prawidłowym rokiem. Wpisz rok akademicki jako liczbę całkowitą, "
                                 "np. %2.").arg(ui->ComboBoxLoginRok->currentText()).arg(Clock::today().year()));
        return;
    }

    // From here on every save writes its history, when the database keeps one.
    TZEPMainDataModule::instance().startChangeHistory(user->idUser(), user->username());
    // Runs after the history has started, so that anything it saves is covered, and only once all
    // checks have passed.
    authenticator.upgradeCredential(password);
    // Moves the user out, so its id and name have to be read before this line.
    sesja_ = std::make_unique<Sesja>(std::move(*user), rok, chosenSemester());

    mainForm_ = std::make_unique<TMainForm>();
    // The window gets a plain pointer; sesja_ keeps the ownership and must outlive its use there.
    mainForm_->setSesja(sesja_.get());
    mainForm_->PageControlMainForm()->setCurrentIndex(1);
    mainForm_->show();
    // Closing instead would go through closeEvent and quit the program.
    hide();
}

void TFormLogin::ButtonLoginZamknijClick() { close(); }
