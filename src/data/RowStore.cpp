/*
 * Holds a dataset's rows in memory with a log of the unsaved changes, in the order the rows were
 * first changed. rows_ owns the rows and log_ only points at them, so remove() takes a row out of
 * the log before destroying it. changes() turns the log into a list to save; commit() or
 * revertAll() then settles the rows and empties the log.
 */
#include "data/RowStore.h"

#include <algorithm>

bool RowStore::inLog(const StoredRow* row) const
{
    return std::find(log_.begin(), log_.end(), row) != log_.end();
}

void RowStore::clear()
{
    rows_.clear();
    log_.clear();
}

StoredRow* RowStore::addRead(QVector<QVariant> values)
{
    auto row = std::make_unique<StoredRow>();
    row->values = std::move(values);
    row->original = row->values;
    row->order = nextOrder_++;
    rows_.push_back(std::move(row));
    return rows_.back().get();
}

StoredRow* RowStore::addNew(int width, const StoredRow* before)
{
    auto row = std::make_unique<StoredRow>();
    row->values.resize(width);
    row->status = RowStatus::Inserted;
    if (!before) {
        row->order = nextOrder_++;
    } else {
        // Take the place of `before` in the default order.
        const quint64 at = before->order;
        // Moves `before` and all later rows up by one to free its place: with orders 0, 1, 2 and a
        // new row before 1, the old rows become 0, 2, 3 and the new one gets 1.
        for (auto& r : rows_) {
            if (r->order >= at)
                ++r->order;
        }
        row->order = at;
        ++nextOrder_;
    }
    rows_.push_back(std::move(row));
    return rows_.back().get();
}

void RowStore::remove(StoredRow* row)
{
    log_.erase(std::remove(log_.begin(), log_.end(), row), log_.end());
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [row](const auto& r) { return r.get() == row; }),
                rows_.end());
}

void RowStore::logInsert(StoredRow* row)
{
    if (!inLog(row))
        log_.push_back(row);
}

void RowStore::logEdit(StoredRow* row)
{
    // An inserted row stays Inserted when edited, so it is still saved as one insert with its
    // latest values.
    if (row->status != RowStatus::Unmodified)
        return;
    row->status = RowStatus::Modified;
    if (!inLog(row))
        log_.push_back(row);
}

bool RowStore::markDeleted(StoredRow* row)
{
    // A row that was never saved just disappears. True tells the caller that the pointer is no
    // longer valid.
    if (row->status == RowStatus::Inserted) {
        remove(row);
        return true;
    }
    row->status = RowStatus::Deleted;
    if (!inLog(row))
        log_.push_back(row);
    return false;
}

bool RowStore::revert(StoredRow* row)
{
    if (row->status == RowStatus::Inserted) {
        remove(row);
        return true;
    }
    if (row->status == RowStatus::Modified) {
        row->values = row->original;
        row->status = RowStatus::Unmodified;
        log_.erase(std::remove(log_.begin(), log_.end(), row), log_.end());
    }
    return false;
}

void RowStore::revertAll()
{
    // Walks a copy, because remove() erases from log_ during the loop.
    for (StoredRow* row : std::vector<StoredRow*>(log_)) {
        if (row->status == RowStatus::Inserted) {
            remove(row);
        } else {
            row->values = row->original;
            row->status = RowStatus::Unmodified;
        }
    }
    log_.clear();
}

std::vector<Change> RowStore::changes() const
{
    std::vector<Change> out;
    out.reserve(log_.size());
    for (const StoredRow* row : log_) {
        const ChangeKind kind = row->status == RowStatus::Inserted  ? ChangeKind::Insert
                                : row->status == RowStatus::Deleted ? ChangeKind::Delete
                                                                    : ChangeKind::Update;
        out.push_back({kind, row->values, kind == ChangeKind::Insert ? QVector<QVariant>() : row->original});
    }
    return out;
}

void RowStore::commit(const std::vector<Change>& saved)
{
    // Entries are paired with the log by position, so `saved` must keep the order of changes().
    // This has to precede the loop below, where removing deleted rows shifts the log.
    for (size_t c = 0; c < log_.size() && c < saved.size(); ++c) {
        if (log_[c]->status == RowStatus::Inserted)
            log_[c]->values = saved[c].values;
    }
    for (StoredRow* row : std::vector<StoredRow*>(log_)) {
        if (row->status == RowStatus::Deleted) {
            remove(row);
        } else {
            row->status = RowStatus::Unmodified;
            row->original = row->values;
        }
    }
    log_.clear();
}
