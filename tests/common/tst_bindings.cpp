/*
 * Checks the path between datasets and the controls that show them: a table model, a line edit, a
 * check box and a lookup combo box. Each test binds controls to a DataSource, moves the current
 * row or acts as the user would, and then looks at both the control and the dataset. Edits put the
 * dataset in the Edit state and are counted as a change once the row is posted. The datasets,
 * providers and sources are set up anew around each test.
 */
#include "data/MemoryProvider.h"

#include "data/CachedDataset.h"
#include "common/CheckBoxBinding.h"
#include "data/DataSource.h"
#include "data/DatasetTableModel.h"
#include "common/EditBinding.h"
#include "common/LookupComboBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// Grids and bound controls over a dataset of two courses and a lookup list
// of departments, in the Polish number format.
class TestBindings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void gridShowsRowsAndEditsTheCurrentOne();
    void editFollowsTheRowAndStoresWhatIsTyped();
    void checkBoxAndLookupStoreTheUsersChoiceOnly();

private:
    // The datasets are given pointers to these providers, and the sources are built on references
    // to the datasets, so the members are declared in the order in which they depend on each
    // other.
    MemoryProvider courses_, departments_;
    std::unique_ptr<CachedDataset> ds_, list_;
    std::unique_ptr<DataSource> source_, listSource_;
};

void TestBindings::init()
{
    // Must come before any number is formatted or read: the tests expect a decimal comma, whatever
    // locale the machine has.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    courses_.fields = {{QStringLiteral("nazwa"), FieldType::String}, {QStringLiteral("wsp_c"), FieldType::Single},
                       {QStringLiteral("c_sobota"), FieldType::Single}, {QStringLiteral("idZaklad"), FieldType::Integer}};
    // Fizyka belongs to department 2 and Chemia to department 1, the reverse of the order in the
    // lookup list, so a row number taken for a key would show the wrong name.
    courses_.rows = {{QStringLiteral("Fizyka"), 1.5, 1.0, 2}, {QStringLiteral("Chemia"), 1.0, 0.0, 1}};
    departments_.fields = {{QStringLiteral("idZaklad"), FieldType::Integer}, {QStringLiteral("opis"), FieldType::String}};
    departments_.rows = {{1, QStringLiteral("Zakład Chemii")}, {2, QStringLiteral("Zakład Fizyki")}};
    ds_ = std::make_unique<CachedDataset>(QStringLiteral("courses"));
    ds_->setProvider(&courses_);
    list_ = std::make_unique<CachedDataset>(QStringLiteral("departments"));
    list_->setProvider(&departments_);
    source_ = std::make_unique<DataSource>(*ds_);
    listSource_ = std::make_unique<DataSource>(*list_);
    ds_->open();
    list_->open();
}

void TestBindings::cleanup()
{
    // Sources go before the datasets they refer to, the reverse of the order in init().
    source_.reset();
    listSource_.reset();
    ds_.reset();
    list_.reset();
}

void TestBindings::gridShowsRowsAndEditsTheCurrentOne()
{
    DatasetTableModel model(*source_);
    model.setColumns({{QStringLiteral("nazwa"), QStringLiteral("Nazwa"), 200}, {QStringLiteral("wsp_c"), QStringLiteral("WSP"), 40}});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("WSP"));
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("1,5"));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Row 0 is current at this point, so editing a cell of row 1 also has to move the dataset
    // there and put it in the Edit state.
    QVERIFY(model.setData(model.index(1, 1), QStringLiteral("1,25"), Qt::EditRole));
    QCOMPARE(ds_->currentRow(), 1);
    QCOMPARE(ds_->state(), DatasetState::Edit);
    QCOMPARE(ds_->value(QStringLiteral("wsp_c")).toDouble(), 1.25);
    QVERIFY(changed.count() >= 1);

    QString error;
    // The handler writes to the local variable error, so it must be set before the rejected edit
    // whose message is checked.
    model.setErrorHandler([&](const QString& e) { error = e; });
    QVERIFY(!model.setData(model.index(1, 1), QStringLiteral("1.25"), Qt::EditRole)); // a point is no decimal separator here
    QVERIFY(error.contains(QStringLiteral("1.25")));
    QCOMPARE(ds_->value(QStringLiteral("wsp_c")).toDouble(), 1.25);

    ds_->setCurrentRow(0); // posts the edited row
    QCOMPARE(ds_->changeCount(), 1);
}

void TestBindings::editFollowsTheRowAndStoresWhatIsTyped()
{
    QLineEdit edit;
    // Creating the binding is enough to fill the control with the value of the current row; no row
    // change is needed.
    EditBinding binding(*source_, QStringLiteral("nazwa"), &edit);
    QCOMPARE(edit.text(), QStringLiteral("Fizyka"));
    ds_->setCurrentRow(1);
    QCOMPARE(edit.text(), QStringLiteral("Chemia"));

    // The text is typed after "Chemia" and is in the dataset at once, without leaving the field or
    // calling updateRecord().
    QTest::keyClicks(&edit, QStringLiteral(" org."));
    QCOMPARE(ds_->state(), DatasetState::Edit);
    QCOMPARE(ds_->value(QStringLiteral("nazwa")).toString(), QStringLiteral("Chemia org."));

    QLineEdit number;
    EditBinding numberBinding(*source_, QStringLiteral("idZaklad"), &number);
    QString error;
    numberBinding.setErrorHandler([&](const QString& e) { error = e; });
    // The field shows 1, the department of Chemia. Selecting it first makes the typed x replace
    // the number instead of being added to it.
    number.selectAll();
    QTest::keyClicks(&number, QStringLiteral("x"));
    // updateRecord() reports the failure both through its result and through the handler, so a
    // caller can stop before posting.
    QVERIFY(!numberBinding.updateRecord());
    QVERIFY(error.contains(QStringLiteral("x")));
    QCOMPARE(ds_->value(QStringLiteral("idZaklad")).toInt(), 1); // the bad text changed nothing
    QCOMPARE(number.text(), QStringLiteral("x"));                 // and the user's text stays
    QTest::keyClicks(&edit, QStringLiteral("!"));                 // also while another field changes
    QCOMPARE(number.text(), QStringLiteral("x"));
    ds_->setValue(QStringLiteral("idZaklad"), 2);                 // a new value of its own field replaces it
    QCOMPARE(number.text(), QStringLiteral("2"));
    // The rejected text is gone, so the binding has nothing wrong left to report.
    QVERIFY(numberBinding.updateRecord());
}

void TestBindings::checkBoxAndLookupStoreTheUsersChoiceOnly()
{
    QCheckBox box;
    CheckBoxBinding check(*source_, QStringLiteral("c_sobota"), &box);
    QComboBox combo;
    // The first source and field are where the key is stored, the second source is the list, and
    // the last two fields are its key and the text shown. Row 0 holds key 2, hence Zakład Fizyki.
    LookupComboBinding lookup(*source_, QStringLiteral("idZaklad"), *listSource_, QStringLiteral("idZaklad"),
                              QStringLiteral("opis"), &combo);
    QVERIFY(box.isChecked());
    QCOMPARE(combo.currentText(), QStringLiteral("Zakład Fizyki"));
    ds_->setCurrentRow(1);
    QVERIFY(!box.isChecked());
    QCOMPARE(combo.currentText(), QStringLiteral("Zakład Chemii"));
    QCOMPARE(ds_->state(), DatasetState::Browse); // showing a row changes nothing

    // click() acts like the user's own click, so the 0.0 of row 1 becomes 1.0 in the dataset.
    box.click();
    QCOMPARE(ds_->value(QStringLiteral("c_sobota")).toDouble(), 1.0);
    combo.setCurrentIndex(1);
    QCOMPARE(ds_->value(QStringLiteral("idZaklad")).toInt(), 1); // a programmatic change is no choice
    // Qt emits activated only for a choice made by the user, so the test emits it by hand. Index 1
    // is the second department, and its key 2 is what gets stored.
    Q_EMIT combo.activated(1);
    QCOMPARE(ds_->value(QStringLiteral("idZaklad")).toInt(), 2);
    QCOMPARE(lookup.keyValue().toInt(), 2);
    ds_->post();
    // Two fields were changed, but in one row, so they count as one change.
    QCOMPARE(ds_->changeCount(), 1);
}

QTEST_MAIN(TestBindings)
#include "tst_bindings.moc"
