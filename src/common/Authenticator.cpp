/*
 * Checks a login and password against the user's stored row and can replace a plain text
 * credential with a hash. find() reads the row and remembers its credential, matches() compares
 * the password with it, and check() joins the two. After a success the dataset stays open on that
 * row, which storeCredential() then edits, so a credential is stored only after a successful
 * find() or check().
 */
#include "common/Authenticator.h"

#include "common/PasswordHasher.h"
#include "data/CachedDataset.h"

namespace {

int intOrZero(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

} // namespace

std::optional<User> Authenticator::check(const QString& login, const QString& password)
{
    std::optional<User> user = find(login);
    if (user && !matches(password)) {
        // A wrong password leaves no row open that a later store could write to.
        users_.close();
        plainText_ = false;
        user.reset();
    }
    return user;
}

std::optional<User> Authenticator::find(const QString& login)
{
    // Every attempt reads the row afresh.
    users_.close();
    storedHash_.clear();
    storedPlain_.clear();
    users_.setParam(QStringLiteral("login"), login);
    users_.open();

    // The lookup ignores letter case (the collation does); the login must not.
    const bool found = users_.recordCount() == 1 && users_.value(QStringLiteral("username")).toString() == login;
    if (!found) {
        users_.close();
        return std::nullopt;
    }
    storedHash_ = users_.value(QStringLiteral("password_hash"));
    storedPlain_ = users_.value(QStringLiteral("password"));
    plainText_ = !PasswordHasher::isHashed(storedHash_.toString());
    return User(users_.value(QStringLiteral("username")).toString(), intOrZero(users_.value(QStringLiteral("idUser"))),
                intOrZero(users_.value(QStringLiteral("idWydzial"))),
                intOrZero(users_.value(QStringLiteral("idZaklad"))),
                intOrZero(users_.value(QStringLiteral("idZespol"))), intOrZero(users_.value(QStringLiteral("rola"))));
}

bool Authenticator::matches(const QString& password) const
{
    return PasswordHasher::matchesCredential(password, storedHash_, storedPlain_);
}

void Authenticator::upgradeCredential(const QString& password)
{
    if (plainText_)
        storeCredential(password);
}

void Authenticator::storeCredential(const QString& password)
{
    users_.edit();
    users_.setValue(QStringLiteral("password_hash"), PasswordHasher::hash(password));
    users_.setValue(QStringLiteral("password"), QString());
    users_.post();
    // If the write fails, the edit is dropped from the change log and the caller gets the
    // exception; plainText_ is cleared only after a successful write.
    try {
        users_.applyUpdates(0);
    } catch (...) {
        users_.cancelUpdates();
        throw;
    }
    plainText_ = false;
}
