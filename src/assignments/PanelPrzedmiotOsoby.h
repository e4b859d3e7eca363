#pragma once

#include <QWidget>

#include <memory>

class EditBinding;
class FieldConventions;
class LecturerLoadLine;
class NumberFields;
class QLineEdit;
class Sesja;

namespace Ui {
class PanelPrzedmiotOsoby;
}

// The lecturers of the course current on the courses page: their hours per
// form of classes, with the course's coefficient of each form beside them.
// Edits stay in the assignment dataset's change log until "Zapisz zmiany",
// a removal or a new assignment saves it.
class PanelPrzedmiotOsoby : public QWidget {
    Q_OBJECT
public:
    explicit PanelPrzedmiotOsoby(QWidget* parent = nullptr);
    ~PanelPrzedmiotOsoby() override;

    void setSesja(const Sesja* sesja) { sesja_ = sesja; }

    void ButtonProwadzacyDodajClick();
    void ButtonProwadzacyUsunClick();
    void ButtonProwadzacyZapiszClick();
    // What "Zapisz zmiany" does, for a save asked for elsewhere; true when saved.
    bool savePendingChanges();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bind();
    void enableHours();

    std::unique_ptr<Ui::PanelPrzedmiotOsoby> ui;
    FieldConventions* conventions_;
    QList<EditBinding*> hours_;
    LecturerLoadLine* loadLine_ = nullptr;
    bool bound_ = false;
    NumberFields* numbers_ = nullptr;
    const Sesja* sesja_ = nullptr;
};
