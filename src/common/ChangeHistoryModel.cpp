#include "common/ChangeHistoryModel.h"

#include "data/CachedDataset.h"
#include "data/ChangeHistoryText.h"
#include "data/ChangeHistoryWriter.h"
#include "data/TZEPMainDataModule.h"

namespace {

// The person's name of an assignment's record text "course – person".
QString personOf(const QString& record)
{
    const int dash = record.lastIndexOf(QStringLiteral(" – "));
    return dash < 0 ? record : record.mid(dash + 3);
}

// The name of a key in one of the lookup lists, when the list is loaded.
QString lookupName(CachedDataset& list, const QString& keyField, const QString& nameField, const QString& key)
{
    if (!list.isActive())
        return {};
    for (int r = 0; r < list.recordCount(); ++r) {
        if (list.valueAt(r, keyField).toString() == key)
            return list.valueAt(r, nameField).toString();
    }
    return {};
}

// A stored value as its name where the column holds a key of a lookup list
// or a 1/0 mark; empty when it is neither.
QString namedValue(const ChangeEntry& entry, const QVariant& stored)
{
    if (stored.isNull() || !TZEPMainDataModule::exists())
        return {};
    const QString key = stored.toString();
    const QString c = entry.column;
    if (entry.table == QLatin1String("przedmiot")
        && (c.endsWith(QLatin1String("_sobota")) || c.endsWith(QLatin1String("_niedziela"))
            || c.endsWith(QLatin1String("_dojazd")) || c.endsWith(QLatin1String("_po21"))))
        return key == QLatin1String("0") ? QStringLiteral("nie") : QStringLiteral("tak");
    if (entry.table != QLatin1String("przedmiot") && entry.table != QLatin1String("osoba"))
        return {};
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    if (c == QLatin1String("idZaklad"))
        return lookupName(dm.ClientDataSetZaklad(), QStringLiteral("idZaklad"), QStringLiteral("opis"), key);
    if (c == QLatin1String("idWydzial") || c == QLatin1String("wydzial_dla"))
        return lookupName(dm.ClientDataSetWydzial(), QStringLiteral("idWydzial"), QStringLiteral("skrot"), key);
    if (c == QLatin1String("tytul"))
        return lookupName(dm.ClientDataSetTytul(), QStringLiteral("idTytul"), QStringLiteral("opis"), key);
    if (c == QLatin1String("stanowisko"))
        return lookupName(dm.ClientDataSetStanowisko(), QStringLiteral("idStanowisko"), QStringLiteral("opis"), key);
    if (c == QLatin1String("rodzaj"))
        return lookupName(dm.ClientDataSetRodzajStudiow(), QStringLiteral("kod"), QStringLiteral("opis"), key.trimmed());
    return {};
}

QString shownValue(const ChangeEntry& entry, const QVariant& stored)
{
    const QString name = namedValue(entry, stored);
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
    return parent.isValid() ? 0 : withRecord_ ? 6 : 5;
}

ChangeHistoryModel::Column ChangeHistoryModel::columnAt(int section) const
{
    if (withRecord_ || section < Record)
        return Column(section);
    return Column(section + 1);
}

QString ChangeHistoryModel::recordText(const ChangeEntry& entry)
{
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
    if (ChangeHistoryText::isSecret(entry.table, entry.column))
        return QStringLiteral("zmienione");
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
