#pragma once

#include "courses/CoursePaste.h"

#include <QDialog>

#include <functional>
#include <memory>

class FieldConventions;
class Sesja;

namespace Ui {
class TFormWklejPrzedmioty;
}

// "Wklej z arkusza": the rows of a study plan copied from a spreadsheet,
// each listed as to be created, refused (with the column and the reason) or
// repeating a course that is there already. Nothing is stored until
// "Utwórz", which creates every good row in one transaction in the
// Session's year, semester and faculty, as the new-course dialog does;
// "Anuluj" leaves everything as it was.
class TFormWklejPrzedmioty : public QDialog {
    Q_OBJECT
public:
    explicit TFormWklejPrzedmioty(QWidget* parent = nullptr);
    ~TFormWklejPrzedmioty() override;

    void setSesja(const Sesja* sesja) { sesja_ = sesja; }
    // The course grid's columns, whose titles the pasted title line names.
    void setGridColumns(const QList<GridColumn>& columns) { columns_ = columns; }
    // Saves the courses page's own pending edits before the new rows are
    // created (false: they could not be saved, nothing is created).
    void setSavePending(std::function<bool()> save) { savePending_ = std::move(save); }
    // Reads the pasted text and lists its rows.
    void setPastedText(const QString& text);

    const CoursePaste& paste() const { return paste_; }

    void BtnWklejUtworzClick();
    void BtnWklejAnulujClick() { reject(); }

private:
    CoursePasteLookups lookups() const;
    void showRows();
    void create();

    const Sesja* sesja_ = nullptr;
    QList<GridColumn> columns_;
    std::function<bool()> savePending_;
    CoursePaste paste_;
    std::unique_ptr<Ui::TFormWklejPrzedmioty> ui;
    FieldConventions* conventions_ = nullptr;
};
