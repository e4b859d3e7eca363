/*
 * Builds the dataset chains through which the windows read and write the timetable database, and
 * sets up their queries, write rules, required fields, captions and handlers. Construction
 * configures the chains first, then opens the connection and checks the tables, and only then
 * publishes the module through a file-wide pointer. After a login one history writer can be
 * attached to the four writable chains, and it calls back here to turn stored keys into names.
 * Those names and the calculated texts of staff rows come from the lookup lists, which must be
 * open for a name to be found. The lookups restore the lists' filters when they finish.
 */
#include "data/TZEPMainDataModule.h"

#include "data/ChangeHistoryWriter.h"
#include "data/DatabaseError.h"
#include "data/DatasetError.h"
#include "data/FieldValue.h"

#include <QSqlQuery>

#include <optional>

namespace {

// Set as the constructor's last step, so a module whose connection or schema check threw is never
// reachable through instance().
TZEPMainDataModule* theInstance = nullptr;

// Prefixes of the per-form course columns. The query, the required fields and the write rules are
// all generated from this list, while courseCaptions() keeps its own list of the same five
// prefixes, so a new form has to be added in both places.
const QStringList forms = {QStringLiteral("w"), QStringLiteral("c"), QStringLiteral("l"), QStringLiteral("p"),
                           QStringLiteral("lk")};

// Generates the select list instead of spelling it out: 19 fixed columns plus ten for each of the
// five forms make 69 columns of przedmiot, followed by the joined skrot.
QString coursesStatement()
{
    // The _s columns are named one by one because there are only four of them: no w_s is selected,
    // so _s cannot join the suffix loop.
    QStringList columns = {
        QStringLiteral("idPrzedmiot"), QStringLiteral("kod"), QStringLiteral("rodzaj"), QStringLiteral("nazwa"),
        QStringLiteral("idWydzial"), QStringLiteral("semestr"), QStringLiteral("liczbaStudentow"),
        QStringLiteral("wydzial_dla"), QStringLiteral("stopien"), QStringLiteral("przelicznik_liczbaStudentow"),
        QStringLiteral("idZaklad"), QStringLiteral("idUser"), QStringLiteral("rok"), QStringLiteral("letnizimowy"),
        QStringLiteral("wsp_kosztochlonnosc"), QStringLiteral("c_s"), QStringLiteral("l_s"), QStringLiteral("p_s"),
        QStringLiteral("lk_s")};
    for (const QString& f : forms) {
        // For the form "c" this adds c_liczbaGodzin, c_grupy and so on up to c_ang2, and after the
        // loop wsp_c.
        for (const char* suffix : {"liczbaGodzin", "grupy", "g", "sobota", "niedziela", "dojazd", "po21", "ang1", "ang2"})
            columns << f + u'_' + QLatin1String(suffix);
        columns << QStringLiteral("wsp_") + f;
    }
    // Both joined tables have an idWydzial column, so an unqualified name would be ambiguous to
    // the server.
    for (QString& c : columns)
        c = QStringLiteral("p.") + c;
    // The outer join keeps a course whose wydzial_dla is null or matches no faculty; its skrot is
    // then null. An inner join would drop the course from the list.
    return QStringLiteral("SELECT %1, w.skrot FROM przedmiot p LEFT OUTER JOIN wydzial w ON w.idWydzial = p.wydzial_dla "
                          "WHERE p.rok = :rok AND p.letnizimowy = :semestr AND p.idWydzial = :idWydzial")
        .arg(columns.join(QStringLiteral(", ")));
}

// The courses of one department: the department is bound, never spliced in.
QString departmentCoursesStatement()
{
    // Appending works only while coursesStatement() ends inside its WHERE clause; an ORDER BY
    // added there would break this statement.
    return coursesStatement() + QStringLiteral(" AND p.idZaklad = :idZaklad");
}

// Field names a course must have filled in: twelve fixed ones and two for each form, 22 in all.
QStringList courseRequiredFields()
{
    QStringList names = {QStringLiteral("nazwa"), QStringLiteral("kod"), QStringLiteral("semestr"),
                         QStringLiteral("liczbaStudentow"), QStringLiteral("idWydzial"), QStringLiteral("idZaklad"),
                         QStringLiteral("rodzaj"), QStringLiteral("stopien"), QStringLiteral("idUser"),
                         QStringLiteral("letnizimowy"), QStringLiteral("rok"), QStringLiteral("wsp_kosztochlonnosc")};
    for (const QString& f : forms)
        names << f + QStringLiteral("_g") << QStringLiteral("wsp_") + f;
    return names;
}

// osoba.rok is text: the year is compared as text, so that the (idWydzial,
// rok) index finds the year's rows (a number would make the server compare
// every row of the faculty as a number).
const QString staffStatement = QStringLiteral(
    "SELECT o.idOsoba, o.imie, o.nazwisko, o.pensum, o.nieobecnosci, o.uwagi, o.idZaklad, o.idWydzial, "
    "o.stanowisko, o.tytul, o.idUser, o.nieobecnosci_zima, o.nieobecnosci_lato, o.rok, o.`timestamp`, "
    "CONCAT(o.nazwisko, ' ', o.imie) AS nazwiskoimie, t.opis AS tytultxt, s.opis AS stanowiskotxt, "
    "w.skrot AS wydzialtxt, z.opis AS zakladtxt "
    "FROM osoba o "
    "INNER JOIN tytul t ON t.idTytul = o.tytul "
    "INNER JOIN stanowisko s ON s.idStanowisko = o.stanowisko "
    "INNER JOIN wydzial w ON w.idWydzial = o.idWydzial "
    "INNER JOIN zaklad z ON z.idZaklad = o.idZaklad "
    "WHERE o.rok = CONCAT('', :rok) AND o.idWydzial = :idWydzial");

// Because the joins are inner, an assignment appears only when its person, and that person's title
// and position, exist. The name and description columns belong to other tables and are kept out of
// saves by assignmentRules().
const QString assignmentsStatement = QStringLiteral(
    "SELECT op.idPrzedmiot, op.idOsoba, op.w_g, op.c_g, op.p_g, op.l_g, op.l_lk, op.wydzial, op.`timestamp`, "
    "o.imie, o.nazwisko, t.opis AS txtTytul, s.opis AS txtStanowisko "
    "FROM osoba_przedmiot op "
    "INNER JOIN osoba o ON o.idOsoba = op.idOsoba "
    "INNER JOIN tytul t ON t.idTytul = o.tytul "
    "INNER JOIN stanowisko s ON s.idStanowisko = o.stanowisko "
    "WHERE op.idPrzedmiot = :idPrzedmiot");

// Both credential columns have to be read here, because usersRules() finds the row to update by
// comparing them with the values read.
const QString usersStatement = QStringLiteral(
    "SELECT idUser, username, password, password_hash, idWydzial, idZaklad, idZespol, rola "
    "FROM users WHERE username = :login");

// More than one set may have an open end date. The descending order puts the one with the highest
// id first, so a reader that takes the first row gets the latest.
const QString coefficientStatement = QStringLiteral(
    "SELECT ang1, sobota, niedziela, dojazd, po21 FROM zestaw_wspolczynnikow "
    "WHERE obowiazuje_do IS NULL ORDER BY idzestaw_wspolczynnikow DESC");

// The captions users know the course fields by, for the messages that name a field.
QHash<QString, QString> courseCaptions()
{
    QHash<QString, QString> c = {
        {QStringLiteral("nazwa"), QStringLiteral("Nazwa")}, {QStringLiteral("kod"), QStringLiteral("Kod")},
        {QStringLiteral("rodzaj"), QStringLiteral("Rodzaj studiów")}, {QStringLiteral("semestr"), QStringLiteral("Semestr")},
        {QStringLiteral("liczbaStudentow"), QStringLiteral("Liczba studentów")},
        {QStringLiteral("idWydzial"), QStringLiteral("Wydział")}, {QStringLiteral("wydzial_dla"), QStringLiteral("Dla wydziału")},
        {QStringLiteral("stopien"), QStringLiteral("Stopień")}, {QStringLiteral("idZaklad"), QStringLiteral("Zakład")},
        {QStringLiteral("idUser"), QStringLiteral("Użytkownik")}, {QStringLiteral("rok"), QStringLiteral("Rok")},
        {QStringLiteral("letnizimowy"), QStringLiteral("Semestr letni/zimowy")},
        {QStringLiteral("wsp_kosztochlonnosc"), QStringLiteral("Współczynnik kosztochłonności")}};
    // These captions contain Polish letters in plain char literals, so they are decoded with
    // fromUtf8; QLatin1String would garble them. The column prefixes and suffixes are pure ASCII
    // and can use QLatin1String.
    const std::pair<const char*, const char*> formNames[] = {
        {"w", "Wykłady"}, {"c", "Ćwiczenia"}, {"l", "Laboratoria"}, {"p", "Projekty"}, {"lk", "Lekcje komputerowe"}};
    const std::pair<const char*, const char*> suffixes[] = {
        {"liczbaGodzin", "liczba godzin"}, {"grupy", "liczba grup"}, {"g", "godziny razem"}, {"s", "wielkość grupy"},
        {"sobota", "sobota"}, {"niedziela", "niedziela"}, {"dojazd", "dojazd"}, {"po21", "po 21:00"},
        {"ang1", "język angielski"}, {"ang2", "język angielski (2)"}};
    // Combines every form with every suffix, so c_grupy gets "Ćwiczenia – liczba grup" and wsp_c
    // gets "Ćwiczenia – współczynnik". The combinations include w_s, which the courses query does
    // not select.
    for (const auto& [prefix, form] : formNames) {
        const QString f = QString::fromUtf8(form);
        for (const auto& [suffix, what] : suffixes)
            c.insert(QLatin1String(prefix) + u'_' + QLatin1String(suffix), f + QStringLiteral(" – ") + QString::fromUtf8(what));
        c.insert(QStringLiteral("wsp_") + QLatin1String(prefix), f + QStringLiteral(" – współczynnik"));
    }
    return c;
}

// Serves both the staff dataset's messages and the history's column names through fieldCaption(),
// so a changed caption shows in both.
QHash<QString, QString> staffCaptions()
{
    return {{QStringLiteral("imie"), QStringLiteral("Imię")}, {QStringLiteral("nazwisko"), QStringLiteral("Nazwisko")},
            {QStringLiteral("pensum"), QStringLiteral("Pensum")}, {QStringLiteral("uwagi"), QStringLiteral("Uwagi")},
            {QStringLiteral("idZaklad"), QStringLiteral("Zakład")}, {QStringLiteral("idWydzial"), QStringLiteral("Wydział")},
            {QStringLiteral("stanowisko"), QStringLiteral("Stanowisko")}, {QStringLiteral("tytul"), QStringLiteral("Tytuł")},
            {QStringLiteral("idUser"), QStringLiteral("Użytkownik")}, {QStringLiteral("rok"), QStringLiteral("Rok")},
            {QStringLiteral("nieobecnosci_zima"), QStringLiteral("Nieobecności (semestr zimowy)")},
            {QStringLiteral("nieobecnosci_lato"), QStringLiteral("Nieobecności (semestr letni)")},
            {QStringLiteral("timestamp"), QStringLiteral("Data zmiany")}};
}

QHash<QString, QString> assignmentCaptions()
{
    return {{QStringLiteral("idPrzedmiot"), QStringLiteral("Przedmiot")}, {QStringLiteral("idOsoba"), QStringLiteral("Osoba")},
            {QStringLiteral("w_g"), QStringLiteral("Wykłady")}, {QStringLiteral("c_g"), QStringLiteral("Ćwiczenia")},
            {QStringLiteral("l_g"), QStringLiteral("Laboratoria")}, {QStringLiteral("p_g"), QStringLiteral("Projekty")},
            {QStringLiteral("l_lk"), QStringLiteral("Lekcje komputerowe")}, {QStringLiteral("wydzial"), QStringLiteral("Wydział")}};
}

WriteRules coursesRules()
{
    // The second member, the list of writable columns, is left empty, so a course change may write
    // every data field except those in the next list. A column added to the courses query
    // therefore becomes writable unless it is also excluded here. The field skrot must stay
    // excluded because it comes from the joined wydzial table.
    WriteRules rules{QStringLiteral("przedmiot"), {},
                     {QStringLiteral("idPrzedmiot"), QStringLiteral("skrot"), QStringLiteral("wsp_kosztochlonnosc"),
                      QStringLiteral("przelicznik_liczbaStudentow")},
                     {QStringLiteral("idPrzedmiot")},
                     QStringLiteral("idPrzedmiot"),
                     {}};
    // Each form's coefficient is computed from its ticks and English
    // multiplier, its total hours from hours per group and groups: stored
    // only together with the inputs it was computed from.
    for (const QString& f : forms) {
        // For "c" the group is wsp_c, c_sobota, c_niedziela, c_dojazd, c_po21 and c_ang1. The
        // column c_ang2 is not part of it, so another user's change to c_ang2 does not block
        // saving the coefficient.
        QStringList coefficient{QStringLiteral("wsp_") + f};
        for (const char* input : {"sobota", "niedziela", "dojazd", "po21", "ang1"})
            coefficient << f + u'_' + QLatin1String(input);
        // Adds two groups per form, ten in all. If one user saves a new c_grupy while another
        // edits c_liczbaGodzin, the second update finds no row, because c_grupy no longer has the
        // value that user read.
        rules.consistentColumns << coefficient
                                << QStringList{f + QStringLiteral("_g"), f + QStringLiteral("_liczbaGodzin"),
                                               f + QStringLiteral("_grupy")};
    }
    return rules;
}

WriteRules staffRules()
{
    // The writable columns are listed explicitly because the staff query also returns texts from
    // four joined tables, such as tytultxt, which osoba does not have. The columns nieobecnosci
    // and timestamp are read but left out of the writes.
    return {QStringLiteral("osoba"),
            {QStringLiteral("imie"), QStringLiteral("nazwisko"), QStringLiteral("pensum"), QStringLiteral("uwagi"),
             QStringLiteral("idZaklad"), QStringLiteral("idWydzial"), QStringLiteral("stanowisko"),
             QStringLiteral("tytul"), QStringLiteral("idUser"), QStringLiteral("nieobecnosci_lato"),
             QStringLiteral("nieobecnosci_zima"), QStringLiteral("rok")},
            {},
            {QStringLiteral("idOsoba")},
            QStringLiteral("idOsoba"),
            {}};
}

WriteRules assignmentRules()
{
    // The two key columns are also writable. Moving an assignment to another person still finds
    // its row, since the key is compared with the values read and not with the new ones. No
    // generated key is named, because the pair itself identifies the row.
    return {QStringLiteral("osoba_przedmiot"),
            {QStringLiteral("idPrzedmiot"), QStringLiteral("idOsoba"), QStringLiteral("w_g"), QStringLiteral("c_g"),
             QStringLiteral("p_g"), QStringLiteral("l_g"), QStringLiteral("l_lk"), QStringLiteral("wydzial")},
            {},
            {QStringLiteral("idPrzedmiot"), QStringLiteral("idOsoba")},
            {},
            {}};
}

WriteRules usersRules()
{
    // Found by name and by the credential as it was read, so a password
    // changed meanwhile by someone else makes the save find no row.
    return {QStringLiteral("users"),
            {QStringLiteral("password"), QStringLiteral("password_hash")},
            {},
            {QStringLiteral("username"), QStringLiteral("password"), QStringLiteral("password_hash")},
            QStringLiteral("idUser"),
            {}};
}

// The `opis` of the list entry whose key field equals key; the empty text
// when there is none. Reads the shown rows without moving the list's cursor.
QString lookupDescription(const CachedDataset& list, const QString& keyField, qlonglong key)
{
    // A list that is not open gives the empty text instead of an error, so a calculated field
    // stays blank until its list is read.
    if (!list.isActive())
        return {};
    for (int r = 0; r < list.recordCount(); ++r) {
        const QVariant k = list.valueAt(r, keyField);
        // A null converts to 0, and the staff lookup also passes 0 for a null key. Without the
        // null check a list entry with no key would match a row with no key.
        if (!isNullValue(k) && k.toLongLong() == key)
            return list.valueAt(r, QStringLiteral("opis")).toString();
    }
    return {};
}

// Puts a filter switch back as it was when the scope ends, also on an error.
class FilterRestored {
public:
    // Remembers the switch at construction, so create it before changing the filter. It holds a
    // reference, so the dataset must outlive it.
    explicit FilterRestored(CachedDataset& dataset) : dataset_(dataset), was_(dataset.filtered()) {}
    ~FilterRestored() { dataset_.setFiltered(was_); }
    // A copy would put the filter back when its own scope ended, possibly while the original's
    // scope still needs it off.
    FilterRestored(const FilterRestored&) = delete;
    FilterRestored& operator=(const FilterRestored&) = delete;

private:
    CachedDataset& dataset_;
    bool was_;
};

// Describes a text field that is filled by a calculation handler and not by the query. The size
// given here should equal the width the handler cuts to.
FieldDef calculatedText(const QString& name, int size)
{
    FieldDef f;
    f.name = name;
    f.size = size;
    f.calculated = true;
    return f;
}

} // namespace

// The members are built in their declared order, connection first, because every chain takes a
// reference to it. Chains created without write rules have an empty table name and are therefore
// never written.
TZEPMainDataModule::TZEPMainDataModule(const ConnectionSettings& settings)
    : connection_(settings),
      przedmioty_(connection_, QStringLiteral("ClientDataSetPrzedmiotyWylicz"), coursesStatement(), coursesRules()),
      osoby_(connection_, QStringLiteral("ClientDataSetOsoby"), staffStatement, staffRules()),
      osobaPrzedmiot_(connection_, QStringLiteral("ClientDataSetOsobaPrzedmiot"), assignmentsStatement,
                      assignmentRules()),
      users_(connection_, QStringLiteral("ClientDataSetUsers"), usersStatement, usersRules()),
      zestaw_(connection_, QStringLiteral("ClientDataSetZestawWspolczynnikow"), coefficientStatement),
      wydzial_(connection_, QStringLiteral("ClientDataSetWydzial"), QStringLiteral("SELECT * FROM wydzial")),
      zaklad_(connection_, QStringLiteral("ClientDataSetZaklad"),
              QStringLiteral("SELECT * FROM zaklad WHERE idWydzial = :idWydzial")),
      rodzajStudiow_(connection_, QStringLiteral("ClientDataSetRodzajStudiow"),
                     QStringLiteral("SELECT * FROM rodzaj_studiow")),
      tytul_(connection_, QStringLiteral("ClientDataSetTytul"), QStringLiteral("SELECT * FROM tytul")),
      stanowisko_(connection_, QStringLiteral("ClientDataSetStanowisko"), QStringLiteral("SELECT * FROM stanowisko"))
{
    CachedDataset& courses = *przedmioty_.dataset;
    courses.setRequiredFields(courseRequiredFields());
    courses.setFieldCaptions(courseCaptions());
    // A null count converts to 0 and is refused like a real 0; the smallest accepted value is 1.
    courses.addRowConstraint([](const CachedDataset& ds) { return ds.value(QStringLiteral("liczbaStudentow")).toLongLong() > 0; },
                             QStringLiteral("Liczba studentów musi być większa od zera"));

    CachedDataset& staff = *osoby_.dataset;
    staff.setRequiredFields({QStringLiteral("imie"), QStringLiteral("nazwisko"), QStringLiteral("pensum"),
                             QStringLiteral("idZaklad"), QStringLiteral("idWydzial"), QStringLiteral("stanowisko"),
                             QStringLiteral("tytul"), QStringLiteral("idUser"), QStringLiteral("timestamp")});
    staff.setReadOnlyFields({QStringLiteral("idOsoba"), QStringLiteral("nazwiskoimie")});
    staff.setFieldCaptions(staffCaptions());
    staff.setHiddenFields({QStringLiteral("nieobecnosci")});
    // The sizes 70, 70, 30 and 20 are repeated as the cutting widths in
    // ClientDataSetOsobyCalcFields(); change both together.
    staff.addCalculatedField(calculatedText(QStringLiteral("txtWydzial"), 70));
    staff.addCalculatedField(calculatedText(QStringLiteral("txtZaklad"), 70));
    staff.addCalculatedField(calculatedText(QStringLiteral("txtStanowisko"), 30));
    staff.addCalculatedField(calculatedText(QStringLiteral("txtTytul"), 20));
    // The handlers capture this, which is one reason the module must not be copied or moved: the
    // datasets would keep calling the old object.
    staff.setOnCalcFields([this](CalcRow& row) { ClientDataSetOsobyCalcFields(row); });
    staff.setBeforeDelete([this] { ClientDataSetOsobyBeforeDelete(); });

    CachedDataset& assignments = *osobaPrzedmiot_.dataset;
    assignments.setRequiredFields({QStringLiteral("idPrzedmiot"), QStringLiteral("idOsoba"), QStringLiteral("wydzial")});
    assignments.setFieldCaptions(assignmentCaptions());
    assignments.setReadOnlyFields({QStringLiteral("imie"), QStringLiteral("nazwisko"), QStringLiteral("txtTytul"),
                                   QStringLiteral("txtStanowisko")});
    assignments.addCalculatedField(calculatedText(QStringLiteral("osoba_nazwa"), 64));
    assignments.setOnCalcFields([this](CalcRow& row) { ClientDataSetOsobaPrzedmiotCalcFields(row); });
    // Assignments share the staff handler, so deleting either kind of row puts the same question
    // to the user.
    assignments.setBeforeDelete([this] { ClientDataSetOsobyBeforeDelete(); });
    // Ties the assignments to the current course by idPrzedmiot, the same name the assignments
    // query binds as its parameter.
    assignments.setMasterSource(&courses, QStringLiteral("idPrzedmiot"), QStringLiteral("idPrzedmiot"));
    assignments.setIndexFieldNames({QStringLiteral("idPrzedmiot")});

    CachedDataset& users = *users_.dataset;
    users.setRequiredFields({QStringLiteral("password")});
    // After a login upgrades a plain password to a hash, `password` holds the
    // empty text; it is the one required text column that may.
    users.setEmptyTextAllowed({QStringLiteral("password")});
    users.setFieldCaptions({{QStringLiteral("password"), QStringLiteral("Hasło")}});
    users.setReadOnlyFields({QStringLiteral("idUser"), QStringLiteral("username")});

    tytul_.dataset->setIndexFieldNames({QStringLiteral("idTytul")});
    wydzial_.dataset->setReadOnlyFields({QStringLiteral("idWydzial"), QStringLiteral("opis"), QStringLiteral("skrot"),
                                         QStringLiteral("active"), QStringLiteral("opis_krotka")});

    // Does the steps that can throw. If one does, the destructor does not run and the instance
    // pointer keeps its former value.
    DataModuleCreate();
    theInstance = this;
}

TZEPMainDataModule::~TZEPMainDataModule()
{
    // The providers hold plain pointers to the history writer. It is declared after the chains and
    // so destroyed before them; detaching it first leaves no provider with a dangling pointer.
    for (DatasetChain* chain : {&przedmioty_, &osoby_, &osobaPrzedmiot_, &users_})
        chain->provider->setChangeHistory(nullptr);
    // If a module created later has taken over the pointer, destroying this one must not clear it.
    if (theInstance == this)
        theInstance = nullptr;
}

TZEPMainDataModule& TZEPMainDataModule::instance()
{
    // Throwing gives callers a readable error instead of a null dereference. Code that may run
    // without a module can ask exists() first.
    if (!theInstance)
        throw DatabaseError(QStringLiteral("Moduł danych nie został utworzony."));
    return *theInstance;
}

bool TZEPMainDataModule::exists() { return theInstance != nullptr; }

void TZEPMainDataModule::setCoursesOfDepartmentOnly(bool departmentOnly)
{
    przedmioty_.provider->setStatement(departmentOnly ? departmentCoursesStatement() : coursesStatement());
}

bool TZEPMainDataModule::startChangeHistory(int idUser, const QString& login)
{
    // Stays null when the table is absent. The code below then detaches any earlier writer as
    // well, so a new login never continues the previous user's history.
    std::unique_ptr<ChangeHistoryWriter> history;
    if (ChangeHistoryWriter::tableExists(connection_))
        history = std::make_unique<ChangeHistoryWriter>(
            connection_, idUser, login,
            [this](const QString& table, const QString& column, const QVariant& stored) {
                return valueName(table, column, stored);
            });
    // The providers must switch to the new writer before the assignment to history_ destroys the
    // old one. The raw pointer stays valid across that move, since only ownership changes hands.
    for (DatasetChain* chain : {&przedmioty_, &osoby_, &osobaPrzedmiot_, &users_})
        chain->provider->setChangeHistory(history.get());
    history_ = std::move(history);
    return history_ != nullptr;
}

QString TZEPMainDataModule::fieldCaption(const QString& table, const QString& column)
{
    // Built once, on the first call. The table name must match exactly, and an unknown table gives
    // an empty hash, so its column name is returned unchanged.
    static const QHash<QString, QHash<QString, QString>> captions = {
        {QStringLiteral("przedmiot"), courseCaptions()},
        {QStringLiteral("osoba"), staffCaptions()},
        {QStringLiteral("osoba_przedmiot"), assignmentCaptions()},
        {QStringLiteral("users"), {{QStringLiteral("password"), QStringLiteral("Hasło")},
                                   {QStringLiteral("password_hash"), QStringLiteral("Hasło (skrót)")}}}};
    const QHash<QString, QString> ofTable = captions.value(table);
    // A hash lookup would be case-sensitive, so the captions are scanned: both "nazwa" and "NAZWA"
    // give "Nazwa".
    for (auto it = ofTable.cbegin(); it != ofTable.cend(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return column;
}

QString TZEPMainDataModule::valueName(const QString& table, const QString& column, const QVariant& stored)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    // Keys are compared as trimmed text, which lets one comparison serve both the numeric ids and
    // the kod of the kinds of studies.
    const QString key = stored.toString().trimmed();
    const QString& c = column;
    // Only the day, travel and late-hour columns of przedmiot are treated as marks. A stored "0"
    // reads "nie" and every other non-null value "tak".
    if (table == QLatin1String("przedmiot")
        && (c.endsWith(QLatin1String("_sobota")) || c.endsWith(QLatin1String("_niedziela"))
            || c.endsWith(QLatin1String("_dojazd")) || c.endsWith(QLatin1String("_po21"))))
        return key == QLatin1String("0") ? QStringLiteral("nie") : QStringLiteral("tak");
    if (table != QLatin1String("przedmiot") && table != QLatin1String("osoba"))
        return {};
    // The lookups must not move controls bound to the lists; a department
    // hidden by the list's filter is still named.
    const auto named = [&key](CachedDataset& list, const char* keyField, const char* nameField) {
        if (!list.isActive())
            return QString();
        const DisplayUpdatesSuspended suspended(list);
        // Holds a value only when the filter is really switched off. It is declared after the
        // suspension and so destroyed before it: the filter is back in place before the bound
        // controls update again, on every return path.
        std::optional<FilterRestored> filterBack;
        if (list.filtered() && !list.filter().isEmpty()) {
            filterBack.emplace(list);
            list.setFiltered(false);
        }
        for (int r = 0; r < list.recordCount(); ++r) {
            if (list.valueAt(r, QLatin1String(keyField)).toString().trimmed() == key)
                return list.valueAt(r, QLatin1String(nameField)).toString();
        }
        return QString();
    };
    if (c == QLatin1String("idZaklad"))
        return named(*zaklad_.dataset, "idZaklad", "opis");
    // Both columns hold a key of the same faculty list, so they share one lookup.
    if (c == QLatin1String("idWydzial") || c == QLatin1String("wydzial_dla"))
        return named(*wydzial_.dataset, "idWydzial", "skrot");
    if (c == QLatin1String("tytul"))
        return named(*tytul_.dataset, "idTytul", "opis");
    if (c == QLatin1String("stanowisko"))
        return named(*stanowisko_.dataset, "idStanowisko", "opis");
    if (c == QLatin1String("rodzaj"))
        return named(*rodzajStudiow_.dataset, "kod", "opis");
    return {};
}

void TZEPMainDataModule::ClientDataSetOsobyCalcFields(CalcRow& row)
{
    CachedDataset& wydzial = *wydzial_.dataset;
    CachedDataset& zaklad = *zaklad_.dataset;
    CachedDataset& stanowisko = *stanowisko_.dataset;
    CachedDataset& tytul = *tytul_.dataset;
    // The lookups must not move controls bound to the lists.
    const DisplayUpdatesSuspended s1(wydzial), s2(zaklad), s3(stanowisko), s4(tytul);
    // A department hidden by the list's filter (a department user's) is still named.
    const FilterRestored filterBack(zaklad);
    // The guard above already remembers the switch and puts it back on leaving, also after an
    // exception. The filter must be off before the loop below, because lookupDescription() sees
    // only the shown rows.
    if (zaklad.filtered() && !zaklad.filter().isEmpty())
        zaklad.setFiltered(false);

    // A null key becomes 0, which gives an empty text unless the list has an entry whose key
    // really is 0.
    const auto key = [&row](const char* field) {
        const QVariant v = row.value(QLatin1String(field));
        return isNullValue(v) ? 0 : v.toLongLong();
    };
    // Each entry links a target field to a list, the list's key column and the row's key column.
    // The last two differ for position and title: a row with stanowisko 3 takes the opis of the
    // entry whose idStanowisko is 3.
    const struct {
        const char* target;
        int width;
        const CachedDataset& list;
        const char* listKey;
        const char* rowKey;
    } lookups[] = {{"txtWydzial", 70, wydzial, "idWydzial", "idWydzial"},
                   {"txtZaklad", 70, zaklad, "idZaklad", "idZaklad"},
                   {"txtStanowisko", 30, stanowisko, "idStanowisko", "stanowisko"},
                   {"txtTytul", 20, tytul, "idTytul", "tytul"}};
    for (const auto& l : lookups) {
        const QString text = lookupDescription(l.list, QLatin1String(l.listKey), key(l.rowKey));
        // Written even when nothing was found, so a row whose key no longer matches gets an empty
        // text and not a stale one.
        row.setValue(QLatin1String(l.target), text.left(l.width));
    }
}

void TZEPMainDataModule::ClientDataSetOsobaPrzedmiotCalcFields(CalcRow& row)
{
    const auto text = [&row](const char* field) { return row.value(QLatin1String(field)).toString(); };
    // A null part becomes empty text but its separators stay, so a row without a title reads "imie
    // nazwisko, , stanowisko". The cut at 64 matches the size given to osoba_nazwa in the
    // constructor.
    const QString label = text("imie") + u' ' + text("nazwisko") + QStringLiteral(", ") + text("txtTytul")
                          + QStringLiteral(", ") + text("txtStanowisko");
    row.setValue(QStringLiteral("osoba_nazwa"), label.left(64));
}

void TZEPMainDataModule::ClientDataSetOsobyBeforeDelete()
{
    // Without a window there is nobody to ask: code deleting rows itself goes on.
    if (askDeletion_ && !askDeletion_(QStringLiteral("Usunąć wybraną osobę?")))
        throw SilentAbort();
}

void TZEPMainDataModule::DataModuleCreate()
{
    // The connection has to be open first, since the schema check runs its query through it.
    connection_.open();
    verifySchema();
}

// Covers more than the chains here use: stawki, stawkiRodzaje and the two report tables are not
// queried by them, yet start-up is refused without them. The history table is not listed because
// it is optional and looked for in startChangeHistory().
const QStringList& TZEPMainDataModule::requiredTables()
{
    static const QStringList tables = {
        QStringLiteral("users"), QStringLiteral("wydzial"), QStringLiteral("zaklad"), QStringLiteral("tytul"),
        QStringLiteral("stanowisko"), QStringLiteral("rodzaj_studiow"), QStringLiteral("zestaw_wspolczynnikow"),
        QStringLiteral("przedmiot"), QStringLiteral("osoba"), QStringLiteral("osoba_przedmiot"),
        QStringLiteral("stawki"), QStringLiteral("stawkiRodzaje"), QStringLiteral("reportDlogicB"),
        QStringLiteral("reportZestZbiorLogic")};
    return tables;
}

void TZEPMainDataModule::verifySchema()
{
    // DATABASE() limits the list to the schema this connection uses, so tables of the same name in
    // other schemas on the server do not count.
    QSqlQuery q = connection_.select(QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE()"));
    QStringList present;
    while (q.next())
        present << q.value(0).toString();
    // All missing tables are gathered before throwing, so that one message names every one of
    // them.
    QStringList missing;
    for (const QString& t : requiredTables()) {
        // The comparison is case-sensitive, so the names in requiredTables() must be spelled
        // exactly as the server reports them.
        if (!present.contains(t))
            missing << t;
    }
    if (!missing.isEmpty()) {
        // Passing both texts to one arg() call fills the two places in a single pass, so a percent
        // sign and digit in the database name is not taken for a placeholder.
        throw DatabaseError(QStringLiteral("Baza danych „%1” nie ma tabel programu: %2.\n"
                                           "Sprawdź ustawienie database w pliku konfiguracji albo załaduj schemat "
                                           "bazy (db/schema.sql).")
                                .arg(connection_.settings().database, missing.join(QStringLiteral(", "))));
    }
}
