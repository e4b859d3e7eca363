#pragma once

#include "data/ConnectionSettings.h"
#include "data/DatabaseConnection.h"
#include "data/DatasetChain.h"

#include <functional>
#include <memory>

class ChangeHistoryWriter;

// The one container through which the program reads and writes the
// database: the connection and every dataset chain of the windows. It lives
// for the whole run; windows reach it through instance().
class TZEPMainDataModule {
public:
    // Opens the connection and checks that the schema is there; throws
    // DatabaseError when either fails.
    explicit TZEPMainDataModule(const ConnectionSettings& settings);
    ~TZEPMainDataModule();
    TZEPMainDataModule(const TZEPMainDataModule&) = delete;
    TZEPMainDataModule& operator=(const TZEPMainDataModule&) = delete;

    static TZEPMainDataModule& instance();
    static bool exists();

    DatabaseConnection& LOCALZEP() { return connection_; }

    // courses of the user's faculty in the chosen year and semester
    SqlDatasetProvider& SQLDataSetPrzedmiotyWylicz() { return *przedmioty_.provider; }
    CachedDataset& ClientDataSetPrzedmiotyWylicz() { return *przedmioty_.dataset; }
    DataSource& DataSourcePrzedmiotyWylicz() { return *przedmioty_.source; }
    // Whether the courses are those of one department only (a department
    // user's): the statement then also binds :idZaklad. Takes effect at the
    // next read of the courses.
    void setCoursesOfDepartmentOnly(bool departmentOnly);

    // staff of the user's faculty in the chosen year
    SqlDatasetProvider& SQLDataSetOsoby() { return *osoby_.provider; }
    CachedDataset& ClientDataSetOsoby() { return *osoby_.dataset; }
    DataSource& DataSourceOsoby() { return *osoby_.source; }

    // assignments of the current course (detail of the courses)
    SqlDatasetProvider& SQLDataSetOsobaPrzedmiot() { return *osobaPrzedmiot_.provider; }
    CachedDataset& ClientDataSetOsobaPrzedmiot() { return *osobaPrzedmiot_.dataset; }
    DataSource& DataSourceOsobaPrzedmiot() { return *osobaPrzedmiot_.source; }

    // the row of one user, read by login
    SqlDatasetProvider& SQLDataSetUsers() { return *users_.provider; }
    CachedDataset& ClientDataSetUsers() { return *users_.dataset; }

    // the coefficient set in force
    SqlDatasetProvider& SQLDataSetZestawWspolczynnikow() { return *zestaw_.provider; }
    CachedDataset& ClientDataSetZestawWspolczynnikow() { return *zestaw_.dataset; }

    // lookup lists
    CachedDataset& ClientDataSetWydzial() { return *wydzial_.dataset; }
    DataSource& DataSourceWydzialy() { return *wydzial_.source; }
    SqlDatasetProvider& SQLDataSetZaklad() { return *zaklad_.provider; }
    CachedDataset& ClientDataSetZaklad() { return *zaklad_.dataset; }
    DataSource& DataSourceZaklady() { return *zaklad_.source; }
    CachedDataset& ClientDataSetRodzajStudiow() { return *rodzajStudiow_.dataset; }
    DataSource& DataSourceRodzajStudiow() { return *rodzajStudiow_.source; }
    CachedDataset& ClientDataSetTytul() { return *tytul_.dataset; }
    DataSource& DataSourceTytul() { return *tytul_.source; }
    CachedDataset& ClientDataSetStanowisko() { return *stanowisko_.dataset; }
    DataSource& DataSourceStanowisko() { return *stanowisko_.source; }

    // Texts of a staff row: names of its faculty, department, position and
    // title from the lookup lists, each cut to its field's width.
    void ClientDataSetOsobyCalcFields(CalcRow& row);
    // Label of an assignment's lecturer: "imie nazwisko, tytul, stanowisko".
    void ClientDataSetOsobaPrzedmiotCalcFields(CalcRow& row);
    // Before a person or an assignment is deleted: asks "Usunąć wybraną
    // osobę?" through the installed question and cancels silently unless the
    // answer is yes.
    void ClientDataSetOsobyBeforeDelete();
    // The module shows no dialogs: the windows install how a deletion
    // question is put to the user (true for yes).
    void setDeletionQuestion(std::function<bool(const QString& question)> ask) { askDeletion_ = std::move(ask); }

    // After a login: looks, once, for the optional change history table.
    // When the database holds it, every save of the courses, staff,
    // assignments and users chains writes its history as this user;
    // otherwise nothing changes. Returns whether history is written.
    bool startChangeHistory(int idUser, const QString& login);
    // The history of this run's saves; null when the database has none.
    ChangeHistoryWriter* changeHistory() const { return history_.get(); }
    // The caption of a written table's column, as the windows name it.
    static QString fieldCaption(const QString& table, const QString& column);
    // A stored history value by its name where the column holds a key of a
    // lookup list (department, faculty, title, position, kind of studies) or
    // a 1/0 mark ("tak", "nie"); empty when it is neither or not listed.
    QString valueName(const QString& table, const QString& column, const QVariant& stored);

    // The tables the program needs; a database lacking any of them is refused.
    static const QStringList& requiredTables();

private:
    void DataModuleCreate();
    void verifySchema();

    DatabaseConnection connection_;
    DatasetChain przedmioty_;
    DatasetChain osoby_;
    DatasetChain osobaPrzedmiot_;
    DatasetChain users_;
    DatasetChain zestaw_;
    DatasetChain wydzial_;
    DatasetChain zaklad_;
    DatasetChain rodzajStudiow_;
    DatasetChain tytul_;
    DatasetChain stanowisko_;
    std::function<bool(const QString&)> askDeletion_;
    std::unique_ptr<ChangeHistoryWriter> history_;
};
