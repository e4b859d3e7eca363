#pragma once

#include "common/MessageBoxes.h"

#include <QString>

// The message boxes the user sees: modal QMessageBox dialogs.
class QtMessageBoxes : public MessageBoxes {
public:
    void error(QWidget* parent, const QString& text) override;
    void information(QWidget* parent, const QString& text) override;
    bool confirmDeletion(QWidget* parent, const QString& question) override;
    void plain(QWidget* parent, const QString& text) override;
    SaveAnswer askToSave(QWidget* parent, const QString& question) override;
    bool ask(QWidget* parent, const QString& question) override;

    // The application's display name, else its name, else "ZEP3".
    static QString applicationTitle();
};
