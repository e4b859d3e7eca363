/*
 * Finds a position's default duty by scanning the shared position list, which the caller must have
 * opened, and formats it through the field itself.
 */
#include "staff/PositionDuty.h"

#include "data/CachedDataset.h"
#include "data/FieldText.h"
#include "data/FieldValue.h"
#include "data/TZEPMainDataModule.h"

QString positionDutyText(const QVariant& idStanowisko)
{
    const CachedDataset& positions = TZEPMainDataModule::instance().ClientDataSetStanowisko();
    if (isNullValue(idStanowisko) || !positions.isActive())
        return {};
    const qlonglong key = idStanowisko.toLongLong();
    for (int r = 0; r < positions.recordCount(); ++r) {
        const QVariant k = positions.valueAt(r, QStringLiteral("idStanowisko"));
        // Null keys are skipped: toLongLong() turns null into 0, which would match key 0.
        if (!isNullValue(k) && k.toLongLong() == key)
            return fieldText(positions.field(QStringLiteral("pensum")), positions.valueAt(r, QStringLiteral("pensum")));
    }
    return {};
}
