/*
 * Turns a list of change entries into the rows and texts of a read-only grid. setEntries()
 * replaces the whole list, and data() picks a text for each cell through columnAt(), which hides
 * the Record column when the list belongs to one record. The static text methods need no model, so
 * the same wording can be had for a single entry.
 */
#include "common/ChangeHistoryModel.h"

#include "data/ChangeHistoryText.h"
#include "data/ChangeHistoryWriter.h"
#include "data/TZEPMainDataModule.h"

namespace {

// The person's name of an assignment's record text "course – person".
QString personOf(const QString& record)
{
    // The last dash is the separator, so a course name may hold one too: "Algebra – część 2 – Jan
    // Kowalski" gives "Jan Kowalski". Text without the separator is returned whole.
    const int dash = record.lastIndexOf(QStringLiteral(" – "));
    return dash < 0 ? record : record.mid(dash + 3);
}

QString shownValue(const ChangeEntry& entry, const QVariant& stored)
{
    // A key is shown by the name the data module knows for it; with no module or no name, the
    // stored value is formatted instead.
    const QString name = TZEPMainDataModule::exists()
                             ? TZEPMainDataModule::instance().valueName(entry.table, entry.column, stored)
                             : QString();
    return name.isEmpty() ? ChangeHistoryText::value(stored, entry.numeric) : name;
}

} // namespace

ChangeHistoryModel::ChangeHistoryModel(bool withRecord, QObject* parent)
    : QAbstractTableModel(parent), withRecord_(withRecord)
{
}

void ChangeHistoryModel::setEntries(QList<ChangeEntry> entries)
{
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

int ChangeHistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(entries_.size()); }

int ChangeHistoryModel::columnCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent has no columns. The count must agree with columnAt(),
    // which skips exactly one column.
    return parent.isValid() ? 0 : withRecord_ ? 6 : 5;
}

ChangeHistoryModel::Column ChangeHistoryModel::columnAt(int section) const
{
    // Sections before Record are the same in both layouts. Without Record the later ones shift by
    // one: section 3 becomes Field (4) and section 4 becomes Values (5).
    if (withRecord_ || section < Record)
        return Column(section);
    return Column(section + 1);
}

QString ChangeHistoryModel::recordText(const ChangeEntry& entry)
{
    // A record without a descriptive text is named by its key.
    const QString name = entry.record.isEmpty() ? entry.key : entry.record;
    if (entry.table == QLatin1String("przedmiot"))
        return QStringLiteral("Przedmiot: ") + name;
    if (entry.table == QLatin1String("osoba"))
        return QStringLiteral("Osoba: ") + name;
    if (entry.table == QLatin1String("osoba_przedmiot"))
        return QStringLiteral("Prowadzący: ") + name;
    if (entry.table == QLatin1String("users"))
        return QStringLiteral("Użytkownik: ") + name;
    return entry.table + QStringLiteral(": ") + name;
}

QString ChangeHistoryModel::fieldText(const ChangeEntry& entry, bool withRecord)
{
    const QString caption = TZEPMainDataModule::fieldCaption(entry.table, entry.column);
    // A course's own history names the lecturer each assignment row is of.
    if (!withRecord && entry.table == QLatin1String("osoba_przedmiot"))
        return QStringLiteral("Prowadzący %1 – %2").arg(personOf(entry.record), caption);
    return caption;
}

QString ChangeHistoryModel::valuesText(const ChangeEntry& entry)
{
    // This test has to come before the others: it keeps both values out of the cell and also out
    // of the tooltip, which uses this method too.
    if (ChangeHistoryText::isSecret(entry.table, entry.column))
        return QStringLiteral("zmienione");
    // A deleted row has only its old value to show and an inserted one only its new value; other
    // kinds show both.
    if (entry.kind == ChangeHistoryWriter::deleted)
        return shownValue(entry, entry.before);
    if (entry.kind == ChangeHistoryWriter::inserted)
        return shownValue(entry, entry.after);
    return shownValue(entry, entry.before) + QStringLiteral(" → ") + shownValue(entry, entry.after);
}

QVariant ChangeHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const ChangeEntry& e = entries_[index.row()];
    // Only the Values column has a tooltip, with the same text as its cell.
    if (role == Qt::ToolTipRole && columnAt(index.column()) == Values)
        return valuesText(e);
    if (role != Qt::DisplayRole)
        return {};
    switch (columnAt(index.column())) {
    case When:
        return ChangeHistoryText::when(e.when);
    case Who:
        return e.login;
    case Kind:
        return ChangeHistoryText::kind(e.kind);
    case Record:
        return recordText(e);
    case Field:
        return fieldText(e, withRecord_);
    case Values:
        return valuesText(e);
    }
    return {};
}

QVariant ChangeHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Headers go through the same mapping as the cells, so the two stay aligned in both layouts.
    switch (columnAt(section)) {
    case When:
        return QStringLiteral("Kiedy");
    case Who:
        return QStringLiteral("Kto");
    case Kind:
        return QStringLiteral("Rodzaj zmiany");
    case Record:
        return QStringLiteral("Rekord");
    case Field:
        return QStringLiteral("Pole");
    case Values:
        return QStringLiteral("Było → jest");
    }
    return {};
}
