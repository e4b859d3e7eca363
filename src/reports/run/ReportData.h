#pragma once

#include "reports/engine/data/ColumnStore.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>

// The rows one query returned, held in compact columns (ColumnStore) and
// read like a list of rows. Copies share the cells until one of them
// appends a row.
class AliasRows {
public:
    // one row's cells, read in place
    class Row {
    public:
        Row(const zep3::reports::ColumnStore* store, int row) : store_(store), row_(row) {}
        QVariant at(qsizetype column) const { return store_->value(row_, int(column)); }
        QVariant operator[](qsizetype column) const { return at(column); }

    private:
        const zep3::reports::ColumnStore* store_;
        int row_;
    };

    class Iterator {
    public:
        Iterator(const zep3::reports::ColumnStore* store, int row) : store_(store), row_(row) {}
        Row operator*() const { return {store_, row_}; }
        Iterator& operator++() { ++row_; return *this; }
        bool operator!=(const Iterator& other) const { return row_ != other.row_; }

    private:
        const zep3::reports::ColumnStore* store_;
        int row_;
    };

    AliasRows();
    AliasRows(std::initializer_list<QVariantList> rows);

    size_t size() const { return size_t(store_->rowCount()); }
    bool empty() const { return size() == 0; }
    Row at(size_t row) const { return {store_.get(), int(row)}; }
    Row operator[](size_t row) const { return at(row); }
    Iterator begin() const { return {store_.get(), 0}; }
    Iterator end() const { return {store_.get(), store_->rowCount()}; }
    const zep3::reports::ColumnStore& store() const { return *store_; }

    void reserve(qsizetype rows);
    void push_back(const QVariantList& row) { append(row.constData(), row.size()); }
    void append(const QVariant* cells, qsizetype count);
    void squeeze();

private:
    zep3::reports::ColumnStore& own();

    std::shared_ptr<zep3::reports::ColumnStore> store_;
};

// The rows one query of a run returned, under its alias.
struct AliasData {
    QString alias;
    QStringList columns;
    AliasRows rows;
};

// Everything a report's template reads: the aliases' rows and the variables.
struct ReportData {
    QList<AliasData> aliases;
    QMap<QString, int> variables;

    const AliasData* alias(const QString& name) const;
    // {"variables": {...}, "aliases": {"DBXQuery1": {"columns": [...], "rows": [[...]]}}},
    // numbers as JSON numbers and NULL as null.
    QByteArray toJson() const;
};
