/*
 * Copies the dataset's current row once, in the constructor, into name and float pairs that
 * lookups then scan in field order.
 */
#include "data/Config.h"

#include "data/CachedDataset.h"
#include "data/FieldValue.h"
#include "data/TZEPMainDataModule.h"

Config::Config() : Config(TZEPMainDataModule::instance().ClientDataSetZestawWspolczynnikow()) {}

Config::Config(CachedDataset& zestaw)
{
    if (!zestaw.isActive())
        zestaw.open();
    const QList<FieldDef>& fields = zestaw.fields();
    wspolczynniki_.resize(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        Wspolczynnik& w = wspolczynniki_[size_t(i)];
        w.nazwa = fields[i].name;
        // No set in force (no current row) or a null column gives 0.
        const QVariant v = zestaw.isEmpty() ? QVariant() : zestaw.value(fields[i].name);
        // Text that does not parse as a number also gives 0.
        w.wartosc = isNullValue(v) ? 0.0f : float(v.toDouble());
    }
}

// The pointer stays valid for the life of this Config, because the vector is not changed after
// construction.
const Wspolczynnik* Config::getWspolczynnik(const QString& nazwa) const
{
    for (const Wspolczynnik& w : wspolczynniki_) {
        if (w.nazwa == nazwa)
            return &w;
    }
    return nullptr;
}
