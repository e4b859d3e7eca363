#pragma once

#include "login/User.h"

#include <QString>

#include <optional>

class CachedDataset;

// Checks a login and password against the users table through the users
// chain, and replaces a plain-text credential by its hash at the first
// successful login. Shared by the login dialog and the batch report tool,
// so both obey the same accounts.
class Authenticator {
public:
    explicit Authenticator(CachedDataset& users) : users_(users) {}

    // The row of `login` read afresh; the User when the login matches it
    // exactly (letter case included) and the password matches its
    // credential, nothing otherwise. Nothing is written.
    std::optional<User> check(const QString& login, const QString& password);

    // After a successful check: hashes a plain-text credential in place.
    // Another login that hashed the row first (with the same password) is
    // no error. Throws DatabaseError when the row cannot be written.
    void upgradeCredential(const QString& password);
    // After a successful check: whether upgradeCredential will write.
    bool holdsPlainText() const { return plainText_; }

    // After a successful check: stores a new salted hash of `password` (and
    // an empty plain text) in the checked row. The save finds the row by the
    // credential as it was read, so a change made meanwhile by someone else
    // is refused (DatabaseError) and nothing is written.
    void storeCredential(const QString& password);

private:
    bool upgradedMeanwhile(const QString& password);

    CachedDataset& users_;
    QString login_;
    bool plainText_ = false;
};
