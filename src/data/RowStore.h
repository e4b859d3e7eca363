#pragma once

#include "data/ChangeKind.h"

#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

enum class RowStatus { Unmodified, Inserted, Modified, Deleted };

// One row held in memory: its values now, those it was read with, what
// happened to it since, and its place in the order it was read in.
struct StoredRow {
    QVector<QVariant> values;
    QVector<QVariant> original;
    RowStatus status = RowStatus::Unmodified;
    quint64 order = 0; // position in the default order
};

// The rows of a dataset in the order they were read, with the log of the
// rows changed since the last save in the order they changed. It knows
// nothing of fields, filters or views: the caller converts values and keeps
// its views free of rows it removes here.
class RowStore {
public:
    using Rows = std::vector<std::unique_ptr<StoredRow>>;

    const Rows& rows() const { return rows_; }
    const std::vector<StoredRow*>& log() const { return log_; }
    bool inLog(const StoredRow* row) const;

    // Forgets every row and the log.
    void clear();
    // A row as read: unchanged, after every row it already holds.
    StoredRow* addRead(QVector<QVariant> values);
    // A new row of `width` empty values, logged only when posted (logInsert):
    // after every row, or in the place of `before` in the default order.
    StoredRow* addNew(int width, const StoredRow* before);
    // Takes a row out of the store and the log; it is deleted.
    void remove(StoredRow* row);

    // A posted new row enters the log.
    void logInsert(StoredRow* row);
    // A read row whose values changed: logged once, however often it changes.
    void logEdit(StoredRow* row);
    // True when the row is gone at once (a new one, never saved); otherwise
    // it stays, marked deleted, until the log is saved.
    bool markDeleted(StoredRow* row);
    // Takes one row's change out of the log: a new row goes (true), an edited
    // one gets the values it was read with.
    bool revert(StoredRow* row);
    // Takes every change back, as revert does for each.
    void revertAll();

    // The log as the provider writes it.
    std::vector<Change> changes() const;
    // After a successful save of `saved` (changes() with the keys the
    // database generated): new rows take those keys, deleted rows go, every
    // row is as read, the log is empty.
    void commit(const std::vector<Change>& saved);

private:
    Rows rows_;
    std::vector<StoredRow*> log_;
    quint64 nextOrder_ = 0;
};
