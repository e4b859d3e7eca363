#pragma once

#include "data/Wspolczynnik.h"

#include <QString>

#include <vector>

class CachedDataset;

// The coefficients of the set in force, one entry per field of the cached
// coefficient-set dataset, in its field order. A snapshot: the dataset is
// opened the first time a list is built and never read again, so a changed
// set takes effect at the next start of the program.
class Config {
public:
    // Reads the main data module's ClientDataSetZestawWspolczynnikow.
    Config();
    // Reads the given dataset (opening it when closed).
    explicit Config(CachedDataset& zestaw);
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    int liczba() const { return int(wspolczynniki_.size()); }
    const std::vector<Wspolczynnik>& wspolczynniki() const { return wspolczynniki_; }
    // The first entry whose name equals `nazwa` exactly (case-sensitive), or null.
    const Wspolczynnik* getWspolczynnik(const QString& nazwa) const;

private:
    std::vector<Wspolczynnik> wspolczynniki_;
};
