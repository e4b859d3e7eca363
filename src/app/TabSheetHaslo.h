#pragma once

#include <QWidget>

#include <memory>

class FieldConventions;
class QLineEdit;
class Sesja;

namespace Ui {
class TabSheetHaslo;
}

// The password page of the main window: the logged-in user proves the
// current password and sets a new one.
class TabSheetHaslo : public QWidget {
    Q_OBJECT
public:
    explicit TabSheetHaslo(QWidget* parent = nullptr);
    ~TabSheetHaslo() override;

    void setSesja(const Sesja* sesja) { sesja_ = sesja; }

    bool validateHasloTabFields();
    void BtnZmienHasloClick();

private:
    void przywrocKolorPolaEdit(QLineEdit* edit);

    std::unique_ptr<Ui::TabSheetHaslo> ui;
    FieldConventions* conventions_;
    const Sesja* sesja_ = nullptr;
};
