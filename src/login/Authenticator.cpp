#include "login/Authenticator.h"

#include "data/CachedDataset.h"
#include "data/DatabaseError.h"
#include "login/PasswordHasher.h"

namespace {

int intOrZero(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

} // namespace

std::optional<User> Authenticator::check(const QString& login, const QString& password)
{
    // Every attempt reads the row afresh.
    users_.close();
    users_.setParam(QStringLiteral("login"), login);
    users_.open();
    login_ = login;

    // The lookup ignores letter case (the collation does); the login must not.
    const bool found = users_.recordCount() == 1 && users_.value(QStringLiteral("username")).toString() == login;
    const QVariant storedHash = found ? users_.value(QStringLiteral("password_hash")) : QVariant();
    if (!found)
        PasswordHasher::spendVerification(password); // an unknown login takes as long as a known one
    if (!found
        || !PasswordHasher::matchesCredential(password, storedHash, users_.value(QStringLiteral("password")))) {
        users_.close();
        return std::nullopt;
    }
    plainText_ = !PasswordHasher::isHashed(storedHash.toString());
    return User(users_.value(QStringLiteral("username")).toString(), intOrZero(users_.value(QStringLiteral("idUser"))),
                intOrZero(users_.value(QStringLiteral("idWydzial"))),
                intOrZero(users_.value(QStringLiteral("idZaklad"))),
                intOrZero(users_.value(QStringLiteral("idZespol"))), intOrZero(users_.value(QStringLiteral("rola"))));
}

void Authenticator::upgradeCredential(const QString& password)
{
    if (!plainText_)
        return;
    try {
        storeCredential(password);
    } catch (const DatabaseError&) {
        // Another first login of the same user may have hashed the row in
        // the meantime: then the upgrade is done, provided the new hash is
        // of the password typed here.
        if (!upgradedMeanwhile(password))
            throw;
        plainText_ = false;
    }
}

bool Authenticator::upgradedMeanwhile(const QString& password)
{
    users_.close();
    users_.open(); // the same login, read again
    if (users_.recordCount() != 1 || users_.value(QStringLiteral("username")).toString() != login_)
        return false;
    const QString hash = users_.value(QStringLiteral("password_hash")).toString();
    return PasswordHasher::isHashed(hash) && PasswordHasher::verify(password, hash);
}

void Authenticator::storeCredential(const QString& password)
{
    users_.edit();
    users_.setValue(QStringLiteral("password_hash"), PasswordHasher::hash(password));
    users_.setValue(QStringLiteral("password"), QString());
    users_.post();
    try {
        users_.applyUpdates(0);
    } catch (...) {
        users_.cancelUpdates();
        throw;
    }
    plainText_ = false;
}
