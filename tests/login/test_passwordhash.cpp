/*
 * Checks password hashing and verification against real libxcrypt results, without a database.
 * Hashes come either from PasswordHasher::hash() or, for other schemes, from libraryHash(), and
 * are then given to verify() with right and wrong passwords. The last test covers
 * matchesCredential(), which chooses between a stored hash and a plain-text password. The rule
 * behind many cases is that a hash column with any content decides alone, and that an empty
 * credential matches nothing.
 */
#include "login/PasswordHasher.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <crypt.h>

#include <memory>
#include <stdexcept>

namespace {

// A hash made directly by libxcrypt with the given prefix and cost, so that
// stored values of schemes other than the one hash() writes can be tried.
QString libraryHash(const char* password, const char* prefix, unsigned long cost = 0)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    // The work area is large, so it lives on the heap; make_unique also zeroes it, which crypt_r
    // needs before its first use.
    const auto area = std::make_unique<crypt_data>();
    // A null prefix selects the fixed two-character salt of traditional DES. Otherwise the library
    // draws the random bytes itself, and cost 0 means its default for the scheme.
    const char* salt = prefix ? crypt_gensalt_rn(prefix, cost, nullptr, 0, setting, sizeof setting) : "ab";
    const char* result = salt ? crypt_r(password, salt, area.get()) : nullptr;
    // libxcrypt reports a failure as a string starting with an asterisk. It becomes an empty
    // string here, which callers assert against so that a scheme the library lacks is not mistaken
    // for a failed verification.
    return result && result[0] != '*' ? QString::fromLatin1(result) : QString();
}

// 100 bytes of UTF-8 (50 two-byte letters), changed at its last letter, well
// past the 72 bytes bcrypt would read.
const QString longPassword = QString(50, QChar(u'ż'));
// Both letters take two bytes and share the first, so the two passwords differ in byte 100 alone.
const QString longPasswordChangedAtTheEnd = QString(49, QChar(u'ż')) + QChar(u'ź');

} // namespace

// Equal passwords must give different hashes, yet both verify: the salt is taken from the stored
// text, so that text must be kept whole.
TEST(PasswordHasher, HashesAreSaltedYescryptOf73Characters)
{
    const QString first = PasswordHasher::hash(QStringLiteral("tajne"));
    const QString second = PasswordHasher::hash(QStringLiteral("tajne"));
    EXPECT_TRUE(first.startsWith(QLatin1String("$y$"))) << first.toStdString();
    EXPECT_EQ(first.size(), 73);
    EXPECT_NE(first, second);
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("tajne"), first));
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("tajne"), second));
    EXPECT_TRUE(PasswordHasher::isHashed(first));
}

TEST(PasswordHasher, VerifiesOnlyTheHashedPassword)
{
    // Guards the premise of the last case below: with a shorter password, a scheme that cuts its
    // input could pass unnoticed.
    ASSERT_EQ(longPassword.toUtf8().size(), 100);
    struct Case {
        QString password;
        QString other;
    };
    // Each pair differs in one respect that must count: letter case, Polish diacritics, a trailing
    // blank, or the very end of a long password.
    const Case cases[] = {
        {QStringLiteral("tajne"), QStringLiteral("Tajne")},
        {QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("Zazolc gesla jazn")},
        {QStringLiteral("x"), QStringLiteral("x ")},
        {longPassword, longPasswordChangedAtTheEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        const QString stored = PasswordHasher::hash(c.password);
        EXPECT_TRUE(PasswordHasher::verify(c.password, stored));
        EXPECT_FALSE(PasswordHasher::verify(c.other, stored));
        EXPECT_FALSE(PasswordHasher::verify(QString(), stored));
    }
}

TEST(PasswordHasher, AcceptsStoredHashesOfOtherModernSchemes)
{
    const char* prefixes[] = {"$2b$", "$6$", "$5$", "$gy$", "$7$"};
    for (const char* prefix : prefixes) {
        SCOPED_TRACE(prefix);
        // Cost 4 is the lowest bcrypt accepts and keeps the test quick; the other schemes run at
        // the library's default.
        const QString stored = libraryHash("tajne", prefix, prefix[1] == '2' ? 4 : 0);
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("tajne"), stored));
        EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("tajna"), stored));
    }
}

TEST(PasswordHasher, StoredValuesThatAreNoModernHashNeverMatch)
{
    const QString valid = PasswordHasher::hash(QStringLiteral("tajne"));
    // Legacy DES and MD5 hashes that libxcrypt itself would accept for "tajne".
    const QString des = libraryHash("tajne", nullptr);
    const QString md5 = libraryHash("tajne", "$1$");
    ASSERT_FALSE(des.isEmpty());
    ASSERT_FALSE(md5.isEmpty());

    // The last values are near misses of a valid hash: one character short, one too many, and a
    // leading blank. Each must be refused, not trimmed or completed.
    const QString stored[] = {
        QString(), QStringLiteral("*"), QStringLiteral("*0"), QStringLiteral("tajne"), des, md5,
        QStringLiteral("$y$"), QStringLiteral("$y$j9T$garbage"), valid.chopped(1), valid + QLatin1Char('x'),
        QStringLiteral(" ") + valid,
    };
    for (const QString& s : stored) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("tajne"), s));
        // An empty hash is left out because matchesCredential() then compares the plain text, and
        // "tajne" would rightly match "tajne".
        if (!s.isEmpty()) {
            EXPECT_FALSE(PasswordHasher::matchesCredential(QStringLiteral("tajne"), s, QStringLiteral("tajne")))
                << "a hash column that is set must not fall back to the plain text";
        }
    }
}

TEST(PasswordHasher, RefusesWhatCannotBeHashedWithoutRevealingIt)
{
    // The C interface of crypt ends a password at its first NUL, so this one would be hashed as
    // "sekret" alone. The other has 606 bytes, more than the 512 libxcrypt accepts.
    const QString withNul = QStringLiteral("sekret") + QChar(u'\0') + QStringLiteral("reszta");
    const QString tooLong = QStringLiteral("sekret") + QString(600, QLatin1Char('q'));
    for (const QString& password : {withNul, tooLong}) {
        try {
            PasswordHasher::hash(password);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            // Both passwords begin with "sekret", so one search shows whether the message gives
            // away either of them.
            EXPECT_EQ(std::string(e.what()).find("sekret"), std::string::npos) << e.what();
            // the user meets it in an error box: in Polish, saying what to do
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Hasło "))) << e.what();
        }
    }
    // The part before the NUL alone must not verify against its hash.
    EXPECT_FALSE(PasswordHasher::verify(withNul, PasswordHasher::hash(QStringLiteral("sekret"))));
}

TEST(PasswordHasher, MatchesCredentialOfEitherForm)
{
    const QString hashOfNew = PasswordHasher::hash(QStringLiteral("nowe"));
    // A variant with no type and a null of type QString are different values to Qt; both have to
    // count as an unset column.
    const QVariant null;
    const QVariant nullText(QMetaType(QMetaType::QString));
    struct Case {
        const char* what;
        QString typed;
        QVariant hash;
        QVariant plain;
        bool matches;
    };
    // With no hash, the typed text must equal the plain text exactly, but two empty strings are
    // equal and still refused. With a hash, the plain column is ignored: "stare" fails although it
    // equals the stored plain text.
    const Case cases[] = {
        {"plain, exact", QStringLiteral("Hasło1"), nullText, QStringLiteral("Hasło1"), true},
        {"plain, empty hash column", QStringLiteral("Hasło1"), QString(""), QStringLiteral("Hasło1"), true},
        {"plain, other case", QStringLiteral("hasło1"), nullText, QStringLiteral("Hasło1"), false},
        {"plain, trailing blank", QStringLiteral("Hasło1 "), nullText, QStringLiteral("Hasło1"), false},
        {"plain, prefix", QStringLiteral("Hasło"), nullText, QStringLiteral("Hasło1"), false},
        {"no credential, empty typed", QString(), nullText, QString(""), false},
        {"no credential, nulls", QString(), null, null, false},
        {"no credential, typed", QStringLiteral("x"), null, null, false},
        {"hash", QStringLiteral("nowe"), hashOfNew, null, true},
        {"hash before plain: the hashed one", QStringLiteral("nowe"), hashOfNew, QStringLiteral("stare"), true},
        {"hash before plain: the plain one", QStringLiteral("stare"), hashOfNew, QStringLiteral("stare"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PasswordHasher::matchesCredential(c.typed, c.hash, c.plain), c.matches);
    }
}
