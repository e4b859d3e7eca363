#pragma once

#include <QObject>
#include <QPointer>

class DataSource;
class QComboBox;

// Binds a choice list to a key field: the items are the rows of a list
// dataset (shown by `displayField`, keyed by `keyField`); choosing an item
// writes its key into the bound field of the current row.
class LookupComboBinding : public QObject {
    Q_OBJECT
public:
    LookupComboBinding(DataSource& source, const QString& field, DataSource& list, const QString& keyField,
                       const QString& displayField, QComboBox* box);

    // The key of the chosen item; null when nothing is chosen.
    QVariant keyValue() const;

private:
    void fillItems();
    void show();

    DataSource& source_;
    QString field_;
    DataSource& list_;
    QString keyField_, displayField_;
    QPointer<QComboBox> box_;
    bool updating_ = false;
};
