#pragma once

#include "data/CalcRow.h"
#include "data/ChangeKind.h"
#include "data/DatasetIndex.h"
#include "data/FieldDef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class DatasetObserver;
class DatasetProvider;

enum class DatasetState { Inactive, Browse, Edit, Insert };

// A change the database refused while a change log was being saved.
struct ReconcileError {
    ChangeKind kind;
    QString message;
    int nativeCode;
    QVector<QVariant> values;
    // Another user deleted or changed the row meanwhile (the change was dropped).
    bool rowNotFound = false;
};

// Rows of one query held in memory with a change log of inserts, edits and
// deletions that a provider writes back in one transaction. Views (grids,
// bound controls) follow it through DatasetObserver.
class CachedDataset {
public:
    explicit CachedDataset(const QString& name);
    ~CachedDataset();
    CachedDataset(const CachedDataset&) = delete;
    CachedDataset& operator=(const CachedDataset&) = delete;

    QString name() const;

    // Where the rows come from; not owned.
    void setProvider(DatasetProvider* provider);
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    // Field settings, applied to the provider's fields at every open.
    void setRequiredFields(const QStringList& names);
    void setReadOnlyFields(const QStringList& names);
    void setHiddenFields(const QStringList& names);
    // Names users know the fields by, for messages; by field name.
    void setFieldCaptions(const QHash<QString, QString>& captions);
    // Required text fields that may still hold an empty text.
    void setEmptyTextAllowed(const QStringList& names);
    void addCalculatedField(const FieldDef& field);
    void setOnCalcFields(std::function<void(CalcRow&)> handler);
    // A check of the row being posted; the post fails with `message` when
    // `holds` returns false.
    void addRowConstraint(std::function<bool(const CachedDataset&)> holds, const QString& message);
    // The columns that identify a row, to find the current row again after a refresh.
    void setKeyFields(const QStringList& names);

    void open();
    void close();
    bool isActive() const;
    // Reads every row again; refused while the change log holds changes.
    void refresh();

    const QList<FieldDef>& fields() const;
    bool hasField(const QString& name) const;
    const FieldDef& field(const QString& name) const;
    int fieldIndex(const QString& name) const;

    // Navigation over the rows shown (filtered, ranged by a master, ordered).
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int currentRow() const;
    // Moving posts a pending edit first, like any scroll.
    void setCurrentRow(int row);
    void first();
    void last();
    bool next();
    bool prior();
    bool locate(const QString& field, const QVariant& value);

    QVariant value(const QString& field) const;
    QVariant valueAt(int row, const QString& field) const;
    QVariant oldValue(const QString& field) const;
    void setValue(const QString& field, const QVariant& value);

    DatasetState state() const;
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    // False when the before-delete handler cancelled the deletion.
    bool deleteRecord();

    // Takes the current row's change out of the log: an inserted row goes,
    // an edited one gets the values it was read with.
    void revertRecord();

    int changeCount() const;
    // Rows whose changes a close or a new read would drop: those in the log
    // and a row being inserted or edited with changed values.
    int pendingRowCount() const;
    // Changes a close or a new read would drop: the change log, or a row
    // being inserted or edited whose values differ from those it had.
    bool hasPendingChanges() const;
    // Saves the whole change log in one transaction; returns the number of
    // refused changes (0 or 1: the first refusal ends the save and keeps the
    // whole log). Without a reconcile-error handler a refusal is thrown.
    // Inserted rows learn their generated keys. When the link broke during
    // the commit, nobody knows whether the log was stored: it is dropped and
    // the rows read again, so that saving again cannot store anything twice.
    int applyUpdates(int maxErrors);
    void cancelUpdates();

    void addIndex(const DatasetIndex& index);
    void deleteIndex(const QString& name);
    void setIndexName(const QString& name);
    QString indexName() const;
    QStringList indexNames() const;
    // The ordering used while no named index is current ("DEFAULT_ORDER"
    // when empty); unlike named indexes it survives close.
    void setIndexFieldNames(const QStringList& fields);

    void setFilter(const QString& text);
    QString filter() const;
    void setFiltered(bool on);
    bool filtered() const;
    // A second filter, independent of the text filter and of setFiltered:
    // shows only the rows for which `matches` holds (searching as the user
    // types). A pending edit is posted first; the current row stays when
    // still shown. An empty function shows every row again.
    using RowValues = std::function<QVariant(const QString& field)>;
    void setRowFilter(std::function<bool(const RowValues&)> matches);
    bool hasRowFilter() const;

    // Shows only the rows whose detailField equals the master's current
    // masterField, reading them with the parameter named detailField.
    void setMasterSource(CachedDataset* master, const QString& masterField, const QString& detailField);

    void addObserver(DatasetObserver* observer);
    void removeObserver(DatasetObserver* observer);
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // Recomputes the calculated fields of every row (after lookups changed).
    void recalculate();

    void setBeforeDelete(std::function<void()> handler);
    void setAfterPost(std::function<void()> handler);
    void setAfterApplyUpdates(std::function<void(int errors)> handler);
    void setOnReconcileError(std::function<void(const ReconcileError&)> handler);

private:
    class Private;
    std::unique_ptr<Private> d;
};

// Suspends display updates of a dataset for a scope.
class DisplayUpdatesSuspended {
public:
    explicit DisplayUpdatesSuspended(CachedDataset& dataset) : dataset_(dataset) { dataset_.disableControls(); }
    ~DisplayUpdatesSuspended() { dataset_.enableControls(); }
    DisplayUpdatesSuspended(const DisplayUpdatesSuspended&) = delete;
    DisplayUpdatesSuspended& operator=(const DisplayUpdatesSuspended&) = delete;

private:
    CachedDataset& dataset_;
};
