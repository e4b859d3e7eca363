#pragma once

#include <QObject>
#include <QPointer>

class DataSource;
class QComboBox;

// Binds a combo box of fixed items ("1", "2" …) to a field holding the
// chosen item's text as its value; a value matching no item shows no choice.
class ItemComboBinding : public QObject {
    Q_OBJECT
public:
    ItemComboBinding(DataSource& source, const QString& field, QComboBox* box);

private:
    void show();

    DataSource& source_;
    QString field_;
    QPointer<QComboBox> box_;
    bool storing_ = false;
};
