/*
 * Runs the courses page over datasets that belong to the shared data module. The constructor wires
 * only what needs no data; the first TabSheetPrzedmiotShow binds the controls, and each show with
 * a Session sets parameters, opens closed datasets and refills the coefficient table. Typing and
 * ticking go through the bindings into the current row, while the recompute methods write the
 * derived total and coefficient beside them. The current course is kept in edit mode, so actions
 * that post, sort, filter or delete end by restoring that mode. Changes wait in the dataset's
 * change list until applyUpdates sends them, and the save button's caption follows that count.
 */
#include "courses/TabSheetPrzedmiot.h"

#include "common/SearchBox.h"
#include "common/DatasetGridBinding.h"
#include "common/ErrorText.h"
#include "common/ReadAgainOffer.h"
#include "common/FieldConventions.h"
#include "common/GridSort.h"
#include "common/GridSpreadsheet.h"
#include "common/MessageBoxes.h"
#include "common/Mnemonics.h"
#include "common/NumberFields.h"
#include "common/PendingChanges.h"
#include "common/StatusMessage.h"
#include "common/TFormHistoriaZmian.h"
#include "common/Sesja.h"
#include "common/WindowMemory.h"
#include "courses/CoefficientTable.h"
#include "courses/CourseForms.h"
#include "courses/CourseHours.h"
#include "courses/ConversionError.h"
#include "courses/CoursesGridModel.h"
#include "courses/FlowLayout.h"
#include "courses/FormOfClassesControls.h"
#include "courses/ItemComboBinding.h"
#include "courses/TFormDodajPrzedmiot.h"
#include "courses/TFormWklejPrzedmioty.h"
#include "data/CachedDataset.h"
#include "common/CheckBoxBinding.h"
#include "data/Config.h"
#include "data/DataSource.h"
#include "data/DatasetError.h"
#include "common/EditBinding.h"
#include "data/FieldValue.h"
#include "common/LookupComboBinding.h"
#include "data/TZEPMainDataModule.h"
#include "assignments/PanelPrzedmiotOsoby.h"

#include "ui_TabSheetPrzedmiot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>

#include <optional>

namespace {

const QString missingFieldsMessage = QStringLiteral("Uzupełnij lub popraw pola zaznaczone na czerwono");
const QString saveCaption = QStringLiteral("Zapisz zmiany");
const QString unsavedCaption = QStringLiteral("Zapisz zmiany!");
// Used both for the grid's row height and for the splitter height worked out in bindControls, so
// the two agree as long as both take it from here.
const int courseRowHeight = 18;
// Courses the grid shows before the user moves the splitter.
const int firstCourseRows = 8;

// Looked up afresh at each call and never stored. Code that can run without a data module asks
// TZEPMainDataModule::exists() before it comes here.
CachedDataset& courses() { return TZEPMainDataModule::instance().ClientDataSetPrzedmiotyWylicz(); }
DataSource& coursesSource() { return TZEPMainDataModule::instance().DataSourcePrzedmiotyWylicz(); }

// A dataset that is already open is left alone, so parameters have to be set before this call for
// the opening to use them.
void openIfClosed(CachedDataset& ds)
{
    if (!ds.isActive())
        ds.open();
}

// Puts the current row of a dataset into edit mode, as the page keeps it;
// an empty dataset stays as it is (editing it would start a blank row).
void editCurrent(CachedDataset& ds)
{
    // Only Browse is turned into editing: a row already being edited or inserted keeps its state,
    // which makes repeated calls harmless.
    if (ds.isActive() && ds.currentRow() >= 0 && ds.state() == DatasetState::Browse)
        ds.edit();
}

// The stored value of a coefficient text: the two-digit value it shows.
double coefficientValue(const QString& text, float computed)
{
    // Reading the shown text back makes the stored number agree with the field, without the
    // further digits the float may carry.
    try {
        return readNumber(text);
    } catch (const std::exception&) {
        // A text that cannot be read as a number falls back to the computed float, widened to
        // double, so the caller gets a value in either case.
        return double(computed);
    }
}

} // namespace

// setupUi comes first because connectControls looks up and wires the widgets it creates. No
// dataset is touched here, so the page can be built before there is a Session.
TabSheetPrzedmiot::TabSheetPrzedmiot(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TabSheetPrzedmiot>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TabSheetPrzedmiot"));
    conventions_ = new FieldConventions(this);
    connectControls();
}

// Defined here and not in the header, because the unique_ptr members need the complete Ui and
// Config types to delete them, and the header only declares those types.
TabSheetPrzedmiot::~TabSheetPrzedmiot() = default;

// Wires the signals that do not depend on an open dataset. The recompute handlers may already fire
// from here on, but they return at once until bound_ is set and a course is current.
void TabSheetPrzedmiot::connectControls()
{
    // A taller window gives the room to the detail panel below the grid.
    ui->SplitterPrzedmiot->setStretchFactor(1, 1);
    QFont titleFont = ui->DBGridPrzedmioty->horizontalHeader()->font();
    titleFont.setBold(true);
    ui->DBGridPrzedmioty->horizontalHeader()->setFont(titleFont);

    connect(ui->BtnPrzedmiotDodaj, &QPushButton::clicked, this, &TabSheetPrzedmiot::BtnPrzedmiotDodajClick);
    connect(ui->BtnShowRaportSprawdz, &QPushButton::clicked, this, &TabSheetPrzedmiot::BtnShowRaportSprawdzClick);
    connect(ui->BtnPrzedmiotUsun, &QPushButton::clicked, this, &TabSheetPrzedmiot::BtnPrzedmiotUsunClick);
    connect(ui->BtnPrzedmiotHistoria, &QPushButton::clicked, this, &TabSheetPrzedmiot::BtnPrzedmiotHistoriaClick);
    connect(ui->BtnZapiszZmPrzedmiotu, &QPushButton::clicked, this, &TabSheetPrzedmiot::BtnZapiszZmPrzedmiotuClick);
    // Shown only when the database keeps a change history.
    ui->BtnPrzedmiotHistoria->hide();

    // The five forms flow (wrap) beside the course fields, the save button after them.
    planned_ = {ui->DBEditWLGPlanowa, ui->DBEditCLGPlanowa, ui->DBEditLLGPlanowa, ui->DBEditPLGPlanowa,
                ui->DBEditLKLGPlanowa};
    // forms_, planned_, wspl_ and courseForms() are all read with the same index from 0 to 4, so
    // their order must match. A form moved in one of them alone would write its hours or
    // coefficient into another form's fields.
    forms_ = formsOfClassesIn(this, QStringLiteral("DB"));
    auto* flow = new FlowLayout(ui->PanelPrzedmiotFormy);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const FormOfClassesControls& form : forms_)
        flow->addWidget(form.box());
    flow->addWidget(ui->PanelZapiszZmPrzedmiotu);

    // Recomputations: a change of text or tick counts whoever made it.
    for (size_t f = 0; f < 5; ++f) {
        // Copied per pass so that each lambda keeps its own form number after the loop has ended.
        const int form = int(f);
        connect(planned_[f], &QLineEdit::textChanged, this, [this, form] { recomputeTotalHours(form); });
        connect(forms_[f].groups(), &QLineEdit::textChanged, this, [this, form] { recomputeTotalHours(form); });
        // setText (another course shown) clears isModified; typing sets it
        connect(forms_[f].english(), &QLineEdit::textChanged, this,
                [this, form] { recomputeCoefficient(form, forms_[size_t(form)].english()->isModified()); });
    }

    // Entering and leaving the fields.
    const auto editMode = [] { coursesSource().edit(); };
    for (QLineEdit* e : {ui->DBEditNazwaPrzedmiotu, ui->EditKodPrzedmiotu})
        conventions_->restoreColourOnLeave(e);
    for (QComboBox* c : {ui->DBLookupComboBoxZaklad, ui->DBLookupComboBoxRodzajStud})
        conventions_->restoreColourOnLeave(c);
    conventions_->clearZeroOnEnter(ui->DBEditLiczbaStudentow);
    conventions_->onLeave(ui->DBEditLiczbaStudentow, [this] { DBEditLiczbaStudentowExit(); });
    for (size_t f = 0; f < 5; ++f) {
        std::vector<QLineEdit*> numbers = {planned_[f], forms_[f].groups(), forms_[f].english()};
        // Not every form has to offer a group size box; a null pointer means there is none to wire
        // here, and bindControls makes the same test.
        if (forms_[f].groupSize())
            numbers.push_back(forms_[f].groupSize());
        // The project and computer-classes boxes fill their groups and group size without edit mode.
        const bool plainFill = f == FormP || f == FormLk;
        for (QLineEdit* e : numbers) {
            conventions_->clearZeroOnEnter(e);
            // Plain filling concerns just two boxes of FormP and FormLk. Their planned hours and
            // English multiplier still put the row into edit mode, as do all the number fields of
            // the other forms. The empty function passed below stands for no edit call.
            const bool plain = plainFill && (e == forms_[f].groups() || e == forms_[f].groupSize());
            conventions_->fillZeroOnLeave(e, plain ? std::function<void()>() : std::function<void()>(editMode));
        }
    }
}

// Runs once, from the first show with a Session, guarded there by bound_. A second run would
// create another set of bindings, another paste action and another search box. It needs forms_ and
// planned_ from connectControls.
void TabSheetPrzedmiot::bindControls()
{
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    DataSource& source = dm.DataSourcePrzedmiotyWylicz();
    const auto onBadText = [this](const QString& message) { reportError(message); };
    const auto bindEdit = [&](QLineEdit* e, const QString& field) {
        auto* binding = new EditBinding(source, field, e);
        binding->setErrorHandler(onBadText);
        return binding;
    };
    // A number edit's wrong text turns it red as it is typed and is named
    // once when the user leaves it (numbers_), not at every key.
    numbers_ = new NumberFields(*conventions_, this);
    const auto bindNumber = [&](QLineEdit* e, const QString& field, NumberFields::Problem extra = {}) {
        auto* binding = new EditBinding(source, field, e);
        // The empty handler keeps the binding quiet while a number is being typed; numbers_
        // reports the problem instead.
        binding->setErrorHandler([](const QString&) {});
        NumberFields::Problem problem = NumberFields::fieldProblem(source, field);
        if (extra)
            problem = [problem, extra](const QString& text) {
                // An empty string means no problem. The field's own rule is asked first, so the
                // extra check sees only texts that the field accepts, and the user gets one
                // message, not two.
                const QString first = problem(text);
                return first.isEmpty() ? extra(text) : first;
            };
        numbers_->add(e, QString(), problem);
        return binding;
    };
    bindEdit(ui->DBEditNazwaPrzedmiotu, QStringLiteral("nazwa"));
    bindEdit(ui->EditKodPrzedmiotu, QStringLiteral("kod"));
    bindNumber(ui->DBEditLiczbaStudentow, QStringLiteral("liczbaStudentow"));
    // The first field name is the column of the course that gets written, the later pair the key
    // and the shown text in the lookup list. The course therefore stores idWydzial while the box
    // displays opis.
    new LookupComboBinding(source, QStringLiteral("wydzial_dla"), dm.DataSourceWydzialy(), QStringLiteral("idWydzial"),
                           QStringLiteral("opis"), ui->DBLookupComboBoxWydzial);
    new LookupComboBinding(source, QStringLiteral("idZaklad"), dm.DataSourceZaklady(), QStringLiteral("idZaklad"),
                           QStringLiteral("opis"), ui->DBLookupComboBoxZaklad);
    new LookupComboBinding(source, QStringLiteral("rodzaj"), dm.DataSourceRodzajStudiow(), QStringLiteral("kod"),
                           QStringLiteral("opis"), ui->DBLookupComboBoxRodzajStud);
    new ItemComboBinding(source, QStringLiteral("stopien"), ui->DBComboBoxStopienStud);
    new ItemComboBinding(source, QStringLiteral("semestr"), ui->DBComboBoxSemestrStud);

    static const char* const conditionSuffixes[4] = {"_sobota", "_niedziela", "_dojazd", "_po21"};
    for (size_t f = 0; f < 5; ++f) {
        // Field names are built from the form's prefix: a prefix x gives x_liczbaGodzin, x_grupy,
        // x_ang1 and x_g, and the coefficient reverses the order as wsp_x. Renaming a column means
        // changing the pattern for all five forms.
        const QString prefix = courseForms()[f].prefix;
        const FormOfClassesControls& box = forms_[f];
        bindNumber(planned_[f], prefix + QStringLiteral("_liczbaGodzin"));
        bindNumber(box.groups(), prefix + QStringLiteral("_grupy"));
        if (box.groupSize())
            bindNumber(box.groupSize(), prefix + QStringLiteral("_s"));
        // The English multiplier must also keep the coefficient finite.
        bindNumber(box.english(), prefix + QStringLiteral("_ang1"), [this, f](const QString& text) {
            // Only the exception matters here, the result is dropped. wspl_ is read when the check
            // runs, not when it is registered, so the lambda sees the table that
            // TabSheetPrzedmiotShow fills later and refills on each show.
            try {
                combinedCoefficient(tickedCoefficients(wspl_[f]), text);
            } catch (const ConversionError& e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        });
        // Total and coefficient are results: recomputeTotalHours and recomputeCoefficient write
        // them into the dataset themselves, and these bindings just display the stored value.
        bindEdit(box.total(), prefix + QStringLiteral("_g"))->setDisplayOnly(true);
        bindEdit(box.coefficient(), QStringLiteral("wsp_") + prefix)->setDisplayOnly(true);
        for (size_t k = 0; k < 4; ++k) {
            auto* binding = new CheckBoxBinding(source, prefix + QLatin1String(conditionSuffixes[k]),
                                                box.conditions()[k]);
            const int form = int(f);
            // byUser separates a tick made by hand from one that changed because another course
            // was shown. For lectures, form 0, recomputeCoefficient stores nothing in the second
            // case.
            connect(binding, &CheckBoxBinding::tickChanged, this,
                    [this, form](bool byUser) { recomputeCoefficient(form, byUser); });
        }
    }

    gridModel_ = new CoursesGridModel(source);
    grid_ = new DatasetGridBinding(source, gridModel_, ui->DBGridPrzedmioty);
    grid_->setTitleClickHandler([this](const QString& field) { DBGridPrzedmiotyTitleClick(field); });
    // Moving to another course posts the one being edited; the new one is edited in place.
    grid_->setAfterMoveHandler([this] { keepCurrentInEditMode(); });
    ui->DBGridPrzedmioty->verticalHeader()->setDefaultSectionSize(courseRowHeight);
    grid_->fitColumns(QStringLiteral("nazwa"));
    auto* paste = new QAction(QStringLiteral("Wklej z arkusza"), ui->DBGridPrzedmioty);
    paste->setObjectName(QStringLiteral("ActionWklejZArkusza"));
    paste->setShortcut(QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, &TabSheetPrzedmiot::pasteFromSpreadsheet);
    GridSpreadsheet::install(ui->DBGridPrzedmioty)->addAction(paste);
    auto* search = SearchBox::placeAbove(ui->DBGridPrzedmioty, source.dataset(),
                                         {QStringLiteral("nazwa"), QStringLiteral("kod")}, this);
    search->setObjectName(QStringLiteral("EditSzukajPrzedmiot"));
    // Filtering can make another course current or leave none, so the row that is now current is
    // put into edit mode and brought into view.
    connect(search, &SearchBox::filtered, this, [this] {
        keepCurrentInEditMode();
        showCurrentInGrid();
    });
    // The search box and the first rows of the grid get their height; the
    // detail panel takes the rest and scrolls where the window is too low
    // for all of it (at the default size the lecturers' buttons stay in
    // view). A position the user chose before is put back instead.
    const QTableView* grid = ui->DBGridPrzedmioty;
    const QLayout* pane = grid->parentWidget()->layout();
    // The eight rows of 18 pixels take 144, to which the title row, the horizontal scroll bar and
    // the frame's upper and lower edge are added. Without these extras fewer than eight courses
    // would be visible.
    const int gridHeight = grid->horizontalHeader()->sizeHint().height() + firstCourseRows * courseRowHeight
                           + grid->horizontalScrollBar()->sizeHint().height() + 2 * grid->frameWidth();
    ui->SplitterPrzedmiot->setSizes(
        {search->sizeHint().height() + (pane ? pane->spacing() : 0) + gridHeight, ui->SplitterPrzedmiot->height()});
    // Comes after setSizes, so that a remembered position replaces the computed one and not the
    // other way round.
    WindowMemory::follow(ui->SplitterPrzedmiot);
    // Nothing to edit in an empty list: typing there would start a blank course.
    connect(&source, &DataSource::reset, this, [this] { ui->GroupBoxDanePrzedmiotu->setEnabled(hasCurrentCourse()); });
    // The connection above reacts only to later resets, so the state at binding time has to be set
    // by hand.
    ui->GroupBoxDanePrzedmiotu->setEnabled(hasCurrentCourse());
}

// The handlers live in a dataset that does not belong to the page and may outlast it. They hold a
// QPointer, which turns null when the page is destroyed, and test it before each use.
void TabSheetPrzedmiot::installDatasetEvents()
{
    CachedDataset& ds = courses();
    const QPointer<TabSheetPrzedmiot> page(this);
    // ClientDataSetPrzedmiotyWyliczBeforeDelete
    ds.setBeforeDelete([] {
        // The handler has no return value, so a refusal can only leave it as an exception.
        // BtnPrzedmiotUsunClick relies on this question and asks none itself.
        if (!MessageBoxes::current().confirmDeletion(nullptr, QStringLiteral("Usunąć wybrany przedmiot?")))
            throw SilentAbort();
    });
    // ClientDataSetPrzedmiotyWyliczAfterPost
    ds.setAfterPost([page] {
        // Rows are kept in edit mode, so merely moving through the grid posts them too. The count
        // is tested so that a post that left no change does not mark the button.
        if (page && courses().changeCount() > 0)
            page->showSaveMarked(true);
    });
    // ClientDataSetPrzedmiotyWyliczAfterApplyUpdates: changes the database
    // refused are still waiting, so the mark stays for them.
    ds.setAfterApplyUpdates([page](int) {
        // The handler's argument is not used; the caption is worked out again from the changes
        // still waiting, which both sets and clears the mark.
        if (page)
            page->updateSaveCaption();
    });
    // ClientDataSetPrzedmiotyWyliczReconcileError
    ds.setOnReconcileError([page](const ReconcileError& error) {
        MessageBoxes::current().plain(page ? page->window() : nullptr, error.message);
        if (error.rowNotFound)
            offerReadingAgain(page ? page->window() : nullptr, courses());
    });
}

// Without a Session nothing happens. Otherwise the order matters: bind the controls, set the
// parameters, open the lookup lists, fill the coefficient table, then open the courses. An
// exception on the way ends the remaining steps and is handled by runShowingErrors.
void TabSheetPrzedmiot::TabSheetPrzedmiotShow()
{
    if (!sesja_)
        return;
    runShowingErrors(this, [this] {
        TZEPMainDataModule& dm = TZEPMainDataModule::instance();
        const User& user = sesja_->user();
        CachedDataset& przedmioty = dm.ClientDataSetPrzedmiotyWylicz();
        CachedDataset& osoby = dm.ClientDataSetOsoby();
        CachedDataset& osobaPrzedmiot = dm.ClientDataSetOsobaPrzedmiot();
        // Once bound_ is true, the recompute handlers connected in the constructor start to work,
        // provided a course is current.
        if (!bound_) {
            bindControls();
            bound_ = true;
        }
        installDatasetEvents();

        // The coefficient list; the binding table is filled from it below.
        auto config = std::make_unique<Config>();

        {
            // Display updates wait until the datasets are ready (end of block).
            const DisplayUpdatesSuspended s1(przedmioty), s2(osoby), s3(osobaPrzedmiot);

            // The departments of the user's faculty.
            CachedDataset& zaklad = dm.ClientDataSetZaklad();
            zaklad.setParam(QStringLiteral("idWydzial"), user.idWydzial());

            // A department user sees the own department only.
            dm.setCoursesOfDepartmentOnly(user.isDepartmentUser());
            // For a department user two lists are narrowed: the courses by a query parameter, the
            // departments by a filter on the loaded rows. An idZaklad of 7 gives the filter text
            // "idZaklad = 7".
            if (user.isDepartmentUser()) {
                przedmioty.setParam(QStringLiteral("idZaklad"), user.idZaklad());
                zaklad.setFilter(QStringLiteral("idZaklad = %1").arg(user.idZaklad()));
                zaklad.setFiltered(true);
            }

            // Parameters of the course and staff queries.
            przedmioty.setParam(QStringLiteral("idWydzial"), user.idWydzial());
            przedmioty.setParam(QStringLiteral("rok"), sesja_->rok());
            przedmioty.setParam(QStringLiteral("semestr"), sesja_->semestr());
            osoby.setParam(QStringLiteral("rok"), sesja_->rok());
            osoby.setParam(QStringLiteral("idWydzial"), user.idWydzial());

            // The lookup lists and the staff datasets.
            openIfClosed(dm.ClientDataSetWydzial());
            openIfClosed(zaklad);
            openIfClosed(dm.ClientDataSetStanowisko());
            openIfClosed(dm.ClientDataSetTytul());
            openIfClosed(osoby);
            openIfClosed(dm.ClientDataSetRodzajStudiow());
            openIfClosed(osobaPrzedmiot);

            // The binding table, by name into the list, by position into the table.
            const CoefficientControls controls = coefficientControlsOf(forms_);
            fillCoefficientTable(wspl_, *config, controls);
            // The new list replaces the old one only after the table has been filled from it. If
            // building or filling throws, config() goes on returning the previous list.
            config_ = std::move(config);

            // The courses.
            openIfClosed(przedmioty);

            // Name order (the indexes are replaced when the page is shown again).
            przedmioty.addIndex({QStringLiteral("NazwaIndex"), {QStringLiteral("nazwa")}, {}, {QStringLiteral("nazwa")}});
            przedmioty.setIndexName(QStringLiteral("NazwaIndex"));
            osoby.addIndex({QStringLiteral("NazwiskoIndex"), {QStringLiteral("nazwisko")}, {},
                            {QStringLiteral("nazwisko")}});
            osoby.setIndexName(QStringLiteral("NazwiskoIndex"));
            CachedDataset& wydzial = dm.ClientDataSetWydzial();
            wydzial.addIndex({QStringLiteral("NazwaIndex"), {QStringLiteral("opis")}, {}, {QStringLiteral("opis")}});
            wydzial.setIndexName(QStringLiteral("NazwaIndex"));

            // The current rows are edited in place.
            editCurrent(przedmioty);
            editCurrent(osoby);
            editCurrent(osobaPrzedmiot);
        } // display updates resume here
        // Showing the row in the grid has to wait until display updates resume. A course already
        // put into edit mode inside the block is left as it is by this second call.
        keepCurrentInEditMode();
        showCurrentInGrid();
    });
}

// Asks exists() first, so it can be called when there is no data module. A closed dataset and an
// empty one both answer false, and most handlers of the page stop on that answer.
bool TabSheetPrzedmiot::hasCurrentCourse() const
{
    if (!TZEPMainDataModule::exists())
        return false;
    const CachedDataset& ds = courses();
    return ds.isActive() && ds.currentRow() >= 0;
}

// Called after whatever may have returned the row to Browse or made another row current, such as
// saving, deleting, sorting or filtering. With no current course it does nothing, which avoids
// starting a blank row.
void TabSheetPrzedmiot::keepCurrentInEditMode()
{
    if (hasCurrentCourse())
        editCurrent(courses());
}

void TabSheetPrzedmiot::reportError(const QString& text) { MessageBoxes::current().error(window(), text); }

// Takes both inputs from the edits, not from the dataset, so the total follows each keystroke. It
// runs for any change of text, including the one caused by showing another course.
void TabSheetPrzedmiot::recomputeTotalHours(int form)
{
    if (!bound_ || !hasCurrentCourse())
        return;
    const FormOfClassesControls& box = forms_[size_t(form)];
    try {
        CachedDataset& ds = courses();
        coursesSource().edit();
        const QString text = totalHoursText(planned_[size_t(form)]->text(), box.groups()->text());
        coursesSource().edit();
        // Dataset and display field get the same text, once as a whole number and once as it
        // stands, so the two cannot drift apart.
        ds.setValue(courseForms()[size_t(form)].prefix + QStringLiteral("_g"), text.toLongLong());
        box.total()->setText(text);
    } catch (const ConversionError&) {
        // the edit holding no number is red; leaving it or saving names it
    } catch (const std::exception& e) {
        reportError(errorText(e));
    }
}

// The ticked conditions and the English multiplier of one row of wspl_ are combined into a float,
// turned into text, and that text is both shown and stored. A multiplier that cannot be converted
// ends the method before anything is written.
void TabSheetPrzedmiot::recomputeCoefficient(int form, bool byUser)
{
    if (!bound_ || !hasCurrentCourse())
        return;
    const auto& row = wspl_[size_t(form)];
    try {
        const float p = combinedCoefficient(tickedCoefficients(row), englishText(row));
        const QString text = coefficientText(p);
        // Tutorials to computer classes write into the row in edit mode. The
        // lecture coefficient is written only when the user changed a lecture
        // input: merely showing a course must not replace a coefficient the
        // new-course dialog stored with its large-audience factor.
        // Otherwise the bound edit goes on showing the stored value.
        const bool lectures = form == 0;
        // For example, form 0 with byUser false returns here and leaves the stored coefficient
        // alone, while form 1 with byUser false goes on and writes its result.
        if (lectures && !byUser)
            return;
        coursesSource().edit();
        courses().setValue(QStringLiteral("wsp_") + courseForms()[size_t(form)].prefix, coefficientValue(text, p));
        forms_[size_t(form)].coefficient()->setText(text);
    } catch (const ConversionError&) {
        // the English edit is red; leaving it or saving names it
    } catch (const std::exception& e) {
        reportError(errorText(e));
    }
}

// WsplWControlChange passes byUser as true, so the lecture coefficient is stored here and not only
// computed. The zero filling gets the edit call as a callback, to put the row into edit mode.
void TabSheetPrzedmiot::DBEditLiczbaStudentowExit()
{
    WsplWControlChange();
    FieldConventions::AutoWypelnijDBEditInt(ui->DBEditLiczbaStudentow, [] { coursesSource().edit(); });
}

// The two texts are judged by their edits, the two choices by the value in the dataset: a box
// counts as chosen when its column is not null, whatever it displays. Number fields are not
// covered here; numbers_ has its own check.
bool TabSheetPrzedmiot::validatePrzedmiotTabFields()
{
    const auto chosen = [](const char* field) {
        return [field] {
            const CachedDataset& ds = courses();
            return ds.isActive() && !isNullValue(ds.value(QString::fromLatin1(field)));
        };
    };
    FieldConventions::Check check;
    check.text(ui->DBEditNazwaPrzedmiotu)
        .choice(ui->DBLookupComboBoxZaklad, chosen("idZaklad"))
        .choice(ui->DBLookupComboBoxRodzajStud, chosen("rodzaj"))
        .text(ui->EditKodPrzedmiotu);
    return check.passed();
}

void TabSheetPrzedmiot::BtnZapiszZmPrzedmiotuClick()
{
    runShowingErrors(this, [this] {
        if (!hasCurrentCourse())
            return;
        if (!validatePrzedmiotTabFields()) {
            MessageBoxes::current().error(window(), missingFieldsMessage);
            return;
        }
        // numbers_ is null until bindControls has run. A wrong number stops the save before
        // applyUpdates, so no change is sent.
        if (numbers_ && !numbers_->check())
            return;
        const int refused = courses().applyUpdates(0); // posts the row being edited first
        // Editing resumes even when some changes were refused, so the user can correct them. The
        // success message appears only when the refused count is 0; refusals are reported by the
        // reconcile handler.
        keepCurrentInEditMode();
        if (refused == 0)
            showStatusMessage(this, QStringLiteral("Zapisano zmiany przedmiotów."));
    });
}

// Covers both datasets edited on this page, courses and their lecturers, so a caller need not ask
// the lecturers' panel separately.
bool TabSheetPrzedmiot::hasPendingChanges() const
{
    if (!TZEPMainDataModule::exists())
        return false;
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    return dm.ClientDataSetPrzedmiotyWylicz().hasPendingChanges() || dm.ClientDataSetOsobaPrzedmiot().hasPendingChanges();
}

QString TabSheetPrzedmiot::pendingDescription() const
{
    if (!TZEPMainDataModule::exists())
        return {};
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    // The rows of both datasets are added up: two changed courses and three changed lecturer rows
    // are passed on as 5.
    return pendingChangesLine(QStringLiteral("Przedmiot"), dm.ClientDataSetPrzedmiotyWylicz().pendingRowCount()
                                                               + dm.ClientDataSetOsobaPrzedmiot().pendingRowCount());
}

// Unlike the button handlers this has no runShowingErrors around it, so exceptions reach the
// caller. Courses go first, and a failed check or a refused course returns false before the
// lecturers are tried. With no course changes the mandatory fields are not checked at all.
bool TabSheetPrzedmiot::savePendingChanges()
{
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    if (dm.ClientDataSetPrzedmiotyWylicz().hasPendingChanges()) {
        if (!validatePrzedmiotTabFields()) {
            MessageBoxes::current().error(window(), missingFieldsMessage);
            return false;
        }
        if (courses().applyUpdates(0) != 0)
            return false;
        keepCurrentInEditMode();
    }
    if (dm.ClientDataSetOsobaPrzedmiot().hasPendingChanges() && ui->PanelPrzedmiotOsoby)
        return ui->PanelPrzedmiotOsoby->savePendingChanges();
    return true;
}

void TabSheetPrzedmiot::BtnPrzedmiotUsunClick()
{
    runShowingErrors(this, [this] {
        if (!hasCurrentCourse())
            return;
        CachedDataset& ds = courses();
        // A deletion is sent to the database at once and does not wait for the save button. When
        // deleteRecord returns false, nothing is sent.
        if (ds.deleteRecord())
            ds.applyUpdates(0);
        keepCurrentInEditMode();
    });
}

void TabSheetPrzedmiot::BtnPrzedmiotDodajClick()
{
    runShowingErrors(this, [this] {
        TFormDodajPrzedmiot dialog(window());
        // The copy tick and the Session have to be handed over before exec, which returns only
        // when the dialog is closed.
        dialog.setKopia(ui->CheckBoxJakoKopia->isChecked());
        dialog.setSesja(sesja_);
        dialog.exec();
    });
    // Whatever the dialog did, the page shows the list as it now is.
    runShowingErrors(this, [this] {
        // The refresh has its own error block, so an error in the dialog does not keep the
        // caption, edit mode and grid position from being brought up to date.
        updateSaveCaption();
        keepCurrentInEditMode();
        showCurrentInGrid();
    });
}

// gridModel_ is created by bindControls, so pasting does nothing before the page has first been
// shown with a Session.
void TabSheetPrzedmiot::pasteFromSpreadsheet()
{
    if (!sesja_ || !gridModel_)
        return;
    runShowingErrors(this, [this] {
        TFormWklejPrzedmioty dialog(window());
        dialog.setSesja(sesja_);
        dialog.setGridColumns(gridModel_->columns());
        // When nothing is waiting this returns true without checking any field, so an incomplete
        // but unchanged course does not block the paste. Otherwise the result of
        // savePendingChanges decides.
        dialog.setSavePending([this] { return !hasPendingChanges() || savePendingChanges(); });
        // Comes last of the settings because it reads the text at once, and the title line is
        // matched against the columns given above.
        dialog.setPastedText(QApplication::clipboard()->text());
        dialog.exec();
    });
    runShowingErrors(this, [this] {
        updateSaveCaption();
        keepCurrentInEditMode();
        showCurrentInGrid();
    });
}

void TabSheetPrzedmiot::BtnPrzedmiotHistoriaClick()
{
    runShowingErrors(this, [this] {
        if (!hasCurrentCourse())
            return;
        const QVariant id = courses().value(QStringLiteral("idPrzedmiot"));
        // History is looked up by idPrzedmiot, so a row without one has nothing to show.
        if (isNullValue(id))
            return;
        TFormHistoriaZmian dialog(window());
        dialog.showCourse(id.toLongLong(), courses().value(QStringLiteral("nazwa")).toString());
        dialog.exec();
    });
}

void TabSheetPrzedmiot::BtnShowRaportSprawdzClick()
{
    // A directly connected slot runs inside this call, so what it throws is handled here and does
    // not escape into Qt's event loop.
    runShowingErrors(this, [this] { Q_EMIT checkCoverageRequested(); });
}

void TabSheetPrzedmiot::DBGridPrzedmiotyTitleClick(const QString& field)
{
    runShowingErrors(this, [this, &field] {
        if (hasCurrentCourse())
            sortujWgKolumny(courses(), field);
    });
    // Runs even if the sort failed, since the row may have left edit mode or changed its place by
    // then.
    runShowingErrors(this, [this] {
        keepCurrentInEditMode();
        showCurrentInGrid();
    });
}

void TabSheetPrzedmiot::showCurrentInGrid()
{
    if (grid_)
        grid_->showCurrent();
}

// Sets caption, bold and underline for both states, so it can be called repeatedly and in any
// order.
void TabSheetPrzedmiot::showSaveMarked(bool marked)
{
    Mnemonics::retitle(ui->BtnZapiszZmPrzedmiotu, marked ? unsavedCaption : saveCaption);
    QFont font = ui->BtnZapiszZmPrzedmiotu->font();
    font.setBold(marked);
    font.setUnderline(marked);
    ui->BtnZapiszZmPrzedmiotu->setFont(font);
}

// The after-post handler can only set the mark; this one also clears it, so it is the call to use
// after saving or after a dialog.
void TabSheetPrzedmiot::updateSaveCaption()
{
    showSaveMarked(TZEPMainDataModule::exists() && courses().isActive() && courses().changeCount() > 0);
}

// Keeps the pointer without owning it, so the Session must outlive its use by the page. Nothing is
// read from the database here: year, semester and user take effect at the next
// TabSheetPrzedmiotShow. A null Session hides the history button.
void TabSheetPrzedmiot::setSesja(const Sesja* sesja)
{
    sesja_ = sesja;
    ui->BtnPrzedmiotHistoria->setVisible(sesja && TZEPMainDataModule::exists()
                                     && TZEPMainDataModule::instance().changeHistory());
    ui->PanelPrzedmiotOsoby->setSesja(sesja);
}
