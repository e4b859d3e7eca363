#pragma once

#include "data/ChangeHistory.h"

#include <QAbstractTableModel>

// The rows of a change history for a grid: when, who, what kind of change,
// (in the faculty's list) which record, the field by its caption and
// old → new, numbers in the Polish format and keys by their names.
class ChangeHistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { When, Who, Kind, Record, Field, Values };

    // withRecord: the list spans many records, so each row names its own.
    explicit ChangeHistoryModel(bool withRecord, QObject* parent = nullptr);

    void setEntries(QList<ChangeEntry> entries);
    const QList<ChangeEntry>& entries() const { return entries_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The texts of one row as the grid shows them, by column.
    static QString recordText(const ChangeEntry& entry);
    static QString fieldText(const ChangeEntry& entry, bool withRecord);
    static QString valuesText(const ChangeEntry& entry);

private:
    Column columnAt(int section) const;

    bool withRecord_;
    QList<ChangeEntry> entries_;
};
