#include "courses/TFormDodajPrzedmiot.h"

#include "common/ErrorText.h"
#include "common/FieldConventions.h"
#include "common/LengthLimit.h"
#include "common/MessageBoxes.h"
#include "common/Mnemonics.h"
#include "common/NewRowSave.h"
#include "common/NumberFields.h"
#include "common/Sesja.h"
#include "courses/CoefficientTable.h"
#include "courses/ConversionError.h"
#include "courses/CourseForms.h"
#include "courses/CourseHours.h"
#include "courses/FlowLayout.h"
#include "courses/FormOfClassesControls.h"
#include "data/CachedDataset.h"
#include "data/Config.h"
#include "data/FieldValue.h"
#include "data/TZEPMainDataModule.h"

#include "ui_TFormDodajPrzedmiot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <limits>

namespace {

const QString missingFieldsMessage = QStringLiteral("Uzupełnij lub popraw pola zaznaczone na czerwono");

// Copying and saving both work on this one dataset: the course copied is its current row, and
// inserting a new row moves that current row.
CachedDataset& courses() { return TZEPMainDataModule::instance().ClientDataSetPrzedmiotyWylicz(); }

// Selects the first item whose key equals the given one. Keys are compared as text, so a number 3
// matches a stored "3". A null key skips the search, and like an unknown key it leaves the combo
// box with no choice.
void chooseKey(QComboBox* combo, const QVariant& key)
{
    int index = -1;
    for (int i = 0; i < combo->count() && !isNullValue(key); ++i) {
        if (combo->itemData(i).toString() == key.toString()) {
            index = i;
            break;
        }
    }
    combo->setCurrentIndex(index);
}

// A null stays an empty text here, where toLongLong() alone would turn it into 0.
QString numberText(const QVariant& value) { return isNullValue(value) ? QString() : QString::number(value.toLongLong()); }

} // namespace

TFormDodajPrzedmiot::TFormDodajPrzedmiot(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormDodajPrzedmiot>())
{
    ui->setupUi(this);
    conventions_ = new FieldConventions(this);
    connectControls();
    QString keys;
    Mnemonics::apply(this, keys);
}

// Defined here because the header only forward-declares Config, and deleting the unique_ptr's
// object needs the complete type.
TFormDodajPrzedmiot::~TFormDodajPrzedmiot() = default;

void TFormDodajPrzedmiot::connectControls()
{
    planned_ = {ui->EditNowyPrzedmiotWLGPlanowa, ui->EditNowyPrzedmiotCLGPlanowa, ui->EditNowyPrzedmiotLLGPlanowa,
                ui->EditNowyPrzedmiotPLGPlanowa, ui->EditNowyPrzedmiotLKLGPlanowa};
    // The five forms flow (wrap) beside the course fields.
    forms_ = formsOfClassesIn(this, QString());
    auto* flow = new FlowLayout(ui->PanelNowyPrzedmiotFormy);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const FormOfClassesControls& form : forms_)
        flow->addWidget(form.box());
    // At least the minimum height the dialog is designed for; the layout may
    // ask for more (the flowing boxes' lines).
    ui->LayoutNowyPrzedmiotPanele->addStrut(330);

    connect(ui->BtnNowyPrzedmiotZapisz, &QPushButton::clicked, this, &TFormDodajPrzedmiot::BtnNowyPrzedmiotZapiszClick);
    connect(ui->Button2, &QPushButton::clicked, this, &TFormDodajPrzedmiot::Button2Click);

    // Total hours as the user types; the lecture coefficient follows the
    // lecture inputs because of the student rule.
    for (size_t f = 0; f < 5; ++f) {
        const int form = int(f);
        const auto changed = [this, form] {
            if (form == FormW)
                EditNowyPrzedmiotWLGPlanowaChange();
            else
                recomputeTotalHours(form);
        };
        connect(planned_[f], &QLineEdit::textChanged, this, changed);
        connect(forms_[f].groups(), &QLineEdit::textChanged, this, changed);
    }

    conventions_->restoreColourOnLeave(ui->EditNowyPrzedmiotNazwa);
    conventions_->restoreColourOnLeave(ui->EditNowyPrzedmiotKod);
    conventions_->restoreColourOnLeave(ui->DBLComboBoxNowyPrzedmiotZaklad);
    conventions_->restoreColourOnLeave(ui->DBLComboBoxNowyPrzedmiotRodzajStud);
    conventions_->clearZeroOnEnter(ui->EditNowyPrzedmiotLiczbaStud);
    conventions_->onLeave(ui->EditNowyPrzedmiotLiczbaStud, [this] { EditNowyPrzedmiotLiczbaStudExit(); });
    for (size_t f = 0; f < 5; ++f) {
        for (QLineEdit* e : {planned_[f], forms_[f].groups(), forms_[f].groupSize(), forms_[f].english()}) {
            if (!e)
                continue;
            conventions_->clearZeroOnEnter(e);
            conventions_->fillZeroOnLeave(e);
        }
    }

    // A number edit's wrong text turns it red as it is typed and is named
    // once when the user leaves it or saves, not at every key.
    numbers_ = new NumberFields(*conventions_, this);
    const auto problemOf = [](const std::function<void(const QString&)>& read) {
        return [read](const QString& text) {
            try {
                read(text);
            } catch (const ConversionError& e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        };
    };
    // Whole numbers take digits only: "1,5" is refused, not read as 15.
    const auto integer = [read = problemOf([](const QString& text) { readInteger(text); })](const QString& text) {
        const QString wrong = NumberFields::wholeNumberProblem(text);
        return wrong.isEmpty() ? read(text) : wrong;
    };
    numbers_->add(ui->EditNowyPrzedmiotLiczbaStud, QString(), integer);
    for (size_t f = 0; f < 5; ++f) {
        for (QLineEdit* e : {planned_[f], forms_[f].groups(), forms_[f].groupSize()}) {
            if (e)
                numbers_->add(e, QString(), integer);
        }
        numbers_->add(forms_[f].english(), QString(), problemOf([this, f](const QString& text) {
                          combinedCoefficient(tickedCoefficients(wspl_[f]), text);
                      }));
    }
}

void TFormDodajPrzedmiot::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown_ && !event->spontaneous()) {
        shown_ = true;
        // Opens wide enough for three boxes a line beside the fields, so the
        // five boxes take two lines, and as tall as that needs.
        int boxWidth = 0;
        for (const FormOfClassesControls& form : forms_)
            boxWidth = std::max(boxWidth, form.box()->sizeHint().width());
        auto* flow = static_cast<FlowLayout*>(ui->PanelNowyPrzedmiotFormy->layout());
        const int flowWidth = 3 * boxWidth + 2 * flow->spacing();
        ui->PanelNowyPrzedmiotFormy->setMinimumHeight(flow->heightForWidth(flowWidth));
        ui->PanelNowyPrzedmiotFormy->setMinimumWidth(flowWidth);
        layout()->activate();
        resize(minimumSize());
        ui->PanelNowyPrzedmiotFormy->setMinimumWidth(0);
        // Qt centred the dialog at its size before this one: centred again
        // on the main window, inside the screen.
        if (QWidget* over = parentWidget() ? parentWidget()->window() : nullptr) {
            QRect placed = geometry();
            placed.moveCenter(over->geometry().center());
            if (const QScreen* screen = over->screen()) {
                const QRect free = screen->availableGeometry();
                placed.moveLeft(std::clamp(placed.left(), free.left(), std::max(free.left(), free.right() - placed.width())));
                placed.moveTop(std::clamp(placed.top(), free.top(), std::max(free.top(), free.bottom() - placed.height())));
            }
            move(placed.topLeft());
        }
        runShowingErrors(this, [this] { FormShow(); });
    }
}

// Shows the "opis" column and keeps the key as item data, which chooseKey() searches and
// saveCourse() stores. An inactive list leaves the combo box empty.
void TFormDodajPrzedmiot::fillChoices(QComboBox* combo, const CachedDataset& list, const QString& keyField)
{
    combo->clear();
    if (!list.isActive())
        return;
    for (int r = 0; r < list.recordCount(); ++r)
        combo->addItem(list.valueAt(r, QStringLiteral("opis")).toString(), list.valueAt(r, keyField));
    // Qt selects the first item added to an empty combo box; this undoes it, so that a key is
    // stored only if the user or a copy has chosen it.
    combo->setCurrentIndex(-1);
}

void TFormDodajPrzedmiot::FormShow()
{
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    fillChoices(ui->DBLComboBoxNowyPrzedmiotWydzial, dm.ClientDataSetWydzial(), QStringLiteral("idWydzial"));
    fillChoices(ui->DBLComboBoxNowyPrzedmiotZaklad, dm.ClientDataSetZaklad(), QStringLiteral("idZaklad"));
    fillChoices(ui->DBLComboBoxNowyPrzedmiotRodzajStud, dm.ClientDataSetRodzajStudiow(), QStringLiteral("kod"));
    // No more characters than the course's columns hold can be typed or pasted.
    const CachedDataset& list = courses();
    for (const auto& [edit, field] : {std::pair{ui->EditNowyPrzedmiotNazwa, "nazwa"}, std::pair{ui->EditNowyPrzedmiotKod, "kod"}}) {
        if (list.isActive() && list.hasField(QLatin1String(field)) && list.field(QLatin1String(field)).size > 0)
            LengthLimit::apply(edit, list.field(QLatin1String(field)).size);
    }

    // The coefficient list and the binding table of this dialog.
    auto config = std::make_unique<Config>();
    const CoefficientControls controls = coefficientControlsOf(forms_);
    fillCoefficientTable(wspl_, *config, controls);
    config_ = std::move(config);
    for (size_t f = 0; f < 5; ++f) {
        const int form = int(f);
        for (QCheckBox* box : forms_[f].conditions())
            connect(box, &QCheckBox::toggled, this, [this, form] { recomputeCoefficient(form); });
        connect(forms_[f].english(), &QLineEdit::textChanged, this, [this, form] { recomputeCoefficient(form); });
    }

    if (kopia_)
        copyCurrentCourse();
}

void TFormDodajPrzedmiot::copyCurrentCourse()
{
    const CachedDataset& ds = courses();
    if (!ds.isActive() || ds.currentRow() < 0)
        return;
    const auto value = [&ds](const char* field) { return ds.value(QString::fromLatin1(field)); };
    ui->EditNowyPrzedmiotNazwa->setText(value("nazwa").toString());
    chooseKey(ui->DBLComboBoxNowyPrzedmiotWydzial, value("wydzial_dla"));
    chooseKey(ui->DBLComboBoxNowyPrzedmiotZaklad, value("idZaklad"));
    chooseKey(ui->DBLComboBoxNowyPrzedmiotRodzajStud, value("rodzaj"));
    ui->ComboBoxNowyPrzedmiotStopienStud->setCurrentIndex(int(value("stopien").toLongLong()) - 1);
    ui->ComboBoxNowyPrzedmiotSemestrStud->setCurrentIndex(int(value("semestr").toLongLong()) - 1);
    ui->EditNowyPrzedmiotKod->setText(value("kod").toString());
    ui->EditNowyPrzedmiotLiczbaStud->setText(numberText(value("liczbaStudentow")));
    for (size_t f = 0; f < 5; ++f)
        planned_[f]->setText(numberText(ds.value(courseForms()[f].prefix + QStringLiteral("_liczbaGodzin"))));
}

void TFormDodajPrzedmiot::recomputeTotalHours(int form)
{
    const FormOfClassesControls& box = forms_[size_t(form)];
    try {
        box.total()->setText(totalHoursText(planned_[size_t(form)]->text(), box.groups()->text()));
    } catch (const ConversionError&) {
        // the edit holding no number is red; leaving it or saving names it
    }
}

void TFormDodajPrzedmiot::recomputeCoefficient(int form)
{
    const auto& row = wspl_[size_t(form)];
    try {
        float p = combinedCoefficient(tickedCoefficients(row), englishText(row));
        if (form == FormW)
            p = withLectureRule(p, ui->EditNowyPrzedmiotLiczbaStud->text());
        forms_[size_t(form)].coefficient()->setText(coefficientText(p));
    } catch (const ConversionError&) {
        // the edit holding no number is red; leaving it or saving names it
    }
}

void TFormDodajPrzedmiot::EditNowyPrzedmiotWLGPlanowaChange()
{
    recomputeTotalHours(FormW);
    // Before FormShow() has filled wspl_ there is nothing to combine, so only the total is
    // updated.
    if (config_)
        recomputeCoefficient(FormW);
}

void TFormDodajPrzedmiot::EditNowyPrzedmiotLiczbaStudExit()
{
    if (config_)
        recomputeCoefficient(FormW);
    FieldConventions::AutoWypelnijEditInt(ui->EditNowyPrzedmiotLiczbaStud);
}

bool TFormDodajPrzedmiot::validateFormFields()
{
    FieldConventions::Check check;
    check.text(ui->EditNowyPrzedmiotNazwa)
        .choice(ui->DBLComboBoxNowyPrzedmiotZaklad)
        .choice(ui->DBLComboBoxNowyPrzedmiotRodzajStud)
        .text(ui->EditNowyPrzedmiotKod);
    return check.passed();
}

void TFormDodajPrzedmiot::BtnNowyPrzedmiotZapiszClick()
{
    // saveCourse() passes exceptions on after undoing its row, and they leave through this
    // wrapper.
    runShowingErrors(this, [this] { saveCourse(); });
}

void TFormDodajPrzedmiot::saveCourse()
{
    // The mandatory fields, then the numbers.
    if (!validateFormFields()) {
        MessageBoxes::current().error(this, missingFieldsMessage);
        return;
    }
    if (!numbers_->check())
        return;
    if (!sesja_)
        return;

    // The row's values are read first, so that a text that is no number
    // stops the save before anything reaches the course list.
    const User& user = sesja_->user();
    QList<std::pair<QString, QVariant>> values = {
        {QStringLiteral("nazwa"), ui->EditNowyPrzedmiotNazwa->text()},
        {QStringLiteral("kod"), ui->EditNowyPrzedmiotKod->text()},
        {QStringLiteral("idZaklad"), ui->DBLComboBoxNowyPrzedmiotZaklad->currentData()},
        {QStringLiteral("rodzaj"), ui->DBLComboBoxNowyPrzedmiotRodzajStud->currentData()},
        {QStringLiteral("stopien"), ui->ComboBoxNowyPrzedmiotStopienStud->currentIndex() + 1},
        {QStringLiteral("semestr"), ui->ComboBoxNowyPrzedmiotSemestrStud->currentIndex() + 1},
        {QStringLiteral("liczbaStudentow"), readInteger(ui->EditNowyPrzedmiotLiczbaStud->text())},
        {QStringLiteral("wsp_kosztochlonnosc"), QStringLiteral("1")},
        {QStringLiteral("przelicznik_liczbaStudentow"), 1},
        {QStringLiteral("idWydzial"), user.idWydzial()},
        {QStringLiteral("idUser"), user.idUser()},
        {QStringLiteral("rok"), sesja_->rok()},
        {QStringLiteral("letnizimowy"), sesja_->semestr()},
    };
    // No faculty chosen: the column is left to the database's default.
    if (ui->DBLComboBoxNowyPrzedmiotWydzial->currentIndex() >= 0)
        values.append({QStringLiteral("wydzial_dla"), ui->DBLComboBoxNowyPrzedmiotWydzial->currentData()});
    static const char* const conditions[4] = {"_sobota", "_niedziela", "_dojazd", "_po21"};
    for (size_t f = 0; f < 5; ++f) {
        const QString prefix = courseForms()[f].prefix;
        const FormOfClassesControls& box = forms_[f];
        values.append({prefix + QStringLiteral("_liczbaGodzin"), readInteger(planned_[f]->text())});
        values.append({prefix + QStringLiteral("_grupy"), readInteger(box.groups()->text())});
        if (box.groupSize())
            values.append({prefix + QStringLiteral("_s"), readInteger(box.groupSize()->text())});
        values.append({prefix + QStringLiteral("_g"), readInteger(box.total()->text())});
        values.append({QStringLiteral("wsp_") + prefix, readNumber(box.coefficient()->text())});
        const QString english = box.english()->text();
        values.append({prefix + QStringLiteral("_ang1"), english.isEmpty() ? 0.0 : readNumber(english)});
        values.append({prefix + QStringLiteral("_ang2"), 0});
        for (size_t k = 0; k < 4; ++k)
            values.append({prefix + QLatin1String(conditions[k]), box.conditions()[k]->isChecked() ? 1 : 0});
    }

    CachedDataset& ds = courses();
    bool saved = false;
    {
        // The list stops following while the row is made.
        const DisplayUpdatesSuspended suspended(ds);
        // A refused course is taken back out of the list (other pending
        // changes stay for the page's save), so that a corrected save does
        // not enter it twice. Saved, the list is read again with the new
        // course's faculty name and the new course current.
        saved = saveNewRow(ds, values, this, [&ds] { ds.revertRecord(); });
    }
    if (!saved)
        return;
    // Saved: the dialog closes.
    accept();
}

void TFormDodajPrzedmiot::Button2Click() { reject(); }
