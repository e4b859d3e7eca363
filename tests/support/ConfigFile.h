#pragma once

#include "data/ConnectionSettings.h"

#include <QString>

// Writes a connection settings file readable by its owner only (as the
// program demands); `text` as given, or the [database] section for `s`.
// Returns false when the file cannot be written.
bool writeConfigFile(const QString& path, const QString& text);
bool writeConfigFile(const QString& path, const ConnectionSettings& s);
