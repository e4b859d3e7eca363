#pragma once

#include <QDialog>

#include <memory>

class ChangeHistory;
class ChangeHistoryModel;
class Sesja;

namespace Ui {
class TFormHistoriaZmian;
}

// "Historia zmian": who changed what and when, newest first. Either one
// record's history (a course with its lecturers, or a person), or the
// faculty's latest changes of the Session's year, filtered by user, record
// and date, deleted records among them with their last values. A
// department user's list holds only the own department's courses.
class TFormHistoriaZmian : public QDialog {
    Q_OBJECT
public:
    explicit TFormHistoriaZmian(QWidget* parent = nullptr);
    ~TFormHistoriaZmian() override;

    void showCourse(qlonglong idPrzedmiot, const QString& name);
    void showPerson(qlonglong idOsoba, const QString& name);
    void showFaculty(const Sesja& sesja);

    // Reads the faculty's list again with the filter as set.
    void ButtonHistoriaPokazClick();

    const ChangeHistoryModel* model() const { return model_; }

private:
    void showRecord(const QString& title);
    void fitColumns();

    std::unique_ptr<Ui::TFormHistoriaZmian> ui;
    std::unique_ptr<ChangeHistory> history_;
    ChangeHistoryModel* model_ = nullptr;
    const Sesja* sesja_ = nullptr;
};
