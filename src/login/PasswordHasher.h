#pragma once

#include <QString>

class QVariant;

// Password hashes of the users table, made and checked with libxcrypt.
// New hashes are yescrypt with the library's default cost and a random salt;
// checking also accepts the other modern schemes libxcrypt offers, never the
// legacy ones. No password ever reaches a log or an exception text.
class PasswordHasher {
public:
    PasswordHasher() = delete;

    // A new salted yescrypt hash (73 characters) of the password's UTF-8
    // bytes; throws std::runtime_error when the library cannot make one
    // (a NUL character or more than 511 bytes, for instance).
    static QString hash(const QString& password);

    // True when storedHash is a hash of a modern scheme and the password
    // hashes to it.
    static bool verify(const QString& password, const QString& storedHash);

    // The work of one verify() against a hash of the default cost, whose
    // result is thrown away: a login that finds no hash to check costs the
    // same time as one that does, so the time does not tell which logins exist.
    static void spendVerification(const QString& password);

    // True when stored starts with the prefix of a scheme verify() accepts.
    static bool isHashed(const QString& stored);

    // The credential check of login and password change. A users row holds
    // either a hash (passwordHash not empty), which alone then counts, or the
    // password as plain text, compared exactly; an empty plain text matches
    // nothing, so an account without any credential cannot be logged into.
    // Either form takes the time of one hash verification.
    static bool matchesCredential(const QString& typed, const QVariant& passwordHash,
                                  const QVariant& plainPassword);
};
