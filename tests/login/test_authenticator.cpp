#include "data/DatabaseError.h"
#include "data/TZEPMainDataModule.h"
#include "login/Authenticator.h"
#include "login/PasswordHasher.h"
#include "support/DatabaseTest.h"
#include "support/Fixtures.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

namespace {

class AuthenticatorTest : public DatabaseTest {
protected:
    QString fixture() const override { return smallFacultyFixture(); }

    QString storedHash(const QString& login)
    {
        return db().scalar(QStringLiteral("SELECT password_hash FROM users WHERE username = '%1'").arg(login)).toString();
    }
    void storeHashOf(const QString& password)
    {
        db().run(QStringLiteral("UPDATE users SET password = '', password_hash = '%1' WHERE idUser = 1;")
                     .arg(PasswordHasher::hash(password)));
    }
};

// Two first logins of a plain-text account checked at the same moment: the
// one that stores its hash second finds the row hashed already and goes on.
TEST_F(AuthenticatorTest, FirstLoginsAtTheSameMomentAllSucceed)
{
    TZEPMainDataModule first(db().settings());
    TZEPMainDataModule second(db().settings());
    Authenticator a(first.ClientDataSetUsers());
    Authenticator b(second.ClientDataSetUsers());
    ASSERT_TRUE(a.check(QStringLiteral("ala"), QStringLiteral("tajne")));
    ASSERT_TRUE(b.check(QStringLiteral("ala"), QStringLiteral("tajne")));
    a.upgradeCredential(QStringLiteral("tajne"));
    const QString hash = storedHash(QStringLiteral("ala"));
    ASSERT_TRUE(PasswordHasher::verify(QStringLiteral("tajne"), hash));
    EXPECT_NO_THROW(b.upgradeCredential(QStringLiteral("tajne")));
    EXPECT_EQ(storedHash(QStringLiteral("ala")), hash); // written once
    TZEPMainDataModule third(db().settings());
    EXPECT_TRUE(Authenticator(third.ClientDataSetUsers()).check(QStringLiteral("ala"), QStringLiteral("tajne")));
}

// A row changed meanwhile to another password is still a refusal.
TEST_F(AuthenticatorTest, AnUpgradeMeetingAnotherPasswordIsRefused)
{
    TZEPMainDataModule dm(db().settings());
    Authenticator a(dm.ClientDataSetUsers());
    ASSERT_TRUE(a.check(QStringLiteral("ala"), QStringLiteral("tajne")));
    storeHashOf(QStringLiteral("inne"));
    EXPECT_THROW(a.upgradeCredential(QStringLiteral("tajne")), DatabaseError);
}

// The time of a refusal does not tell an unknown login from a known one.
TEST_F(AuthenticatorTest, AnUnknownLoginTakesAsLongAsAWrongPassword)
{
    TZEPMainDataModule dm(db().settings());
    Authenticator authenticator(dm.ClientDataSetUsers());
    const auto fastest = [&](const QString& login) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer clock;
            clock.start();
            EXPECT_FALSE(authenticator.check(login, QStringLiteral("zle-haslo")));
            best = std::min(best, clock.nsecsElapsed());
        }
        return best;
    };
    const qint64 plainText = fastest(QStringLiteral("ala")); // the fixture's row holds no hash yet
    storeHashOf(QStringLiteral("tajne"));
    const qint64 known = fastest(QStringLiteral("ala"));
    const qint64 unknown = fastest(QStringLiteral("nikt"));
    EXPECT_GT(unknown * 2, known) << "unknown " << unknown / 1000 << " µs, known " << known / 1000 << " µs";
    EXPECT_GT(plainText * 2, known) << "plain text " << plainText / 1000 << " µs, known " << known / 1000 << " µs";
    // the dummy hash costs what a fresh hash does
    EXPECT_EQ(PasswordHasher::hash(QStringLiteral("x")).left(7), QStringLiteral("$y$j9T$"));
}

} // namespace
