#pragma once

#include <QString>
#include <QVariant>

// The default teaching duty of the position with the given key as the duty
// edits show it; the empty text for a null duty or an unknown position.
QString positionDutyText(const QVariant& idStanowisko);
