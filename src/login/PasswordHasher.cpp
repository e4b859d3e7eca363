#include "login/PasswordHasher.h"

#include <QByteArray>
#include <QVariant>

#include <crypt.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace {

// yescrypt, gost-yescrypt, scrypt, bcrypt, sha512crypt, sha256crypt.
// crypt_checksalt() takes any two characters for a DES salt, so the prefix
// is what tells a hash from garbage.
constexpr std::array<std::string_view, 7> modernPrefixes{"$y$", "$gy$", "$7$", "$2b$", "$2y$", "$6$", "$5$"};

bool hasModernPrefix(const QByteArray& stored)
{
    const std::string_view s(stored.constData(), static_cast<size_t>(stored.size()));
    for (std::string_view prefix : modernPrefixes) {
        if (s.starts_with(prefix))
            return true;
    }
    return false;
}

// Compares without stopping at the first difference, so that the time taken
// does not tell how much of a secret was right.
bool equalInConstantTime(const char* a, size_t aLength, const char* b, size_t bLength)
{
    if (aLength != bLength)
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < aLength; ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    return equalInConstantTime(a.constData(), static_cast<size_t>(a.size()), b.constData(),
                               static_cast<size_t>(b.size()));
}

// crypt_r's work area keeps derived secrets; it is wiped when done with.
struct CryptArea {
    CryptArea() : data(std::make_unique<crypt_data>()) {}
    ~CryptArea() { explicit_bzero(data.get(), sizeof(crypt_data)); }
    CryptArea(const CryptArea&) = delete;
    CryptArea& operator=(const CryptArea&) = delete;

    std::unique_ptr<crypt_data> data;
};

// A copy of the password's UTF-8 bytes that is wiped when done with.
struct PasswordBytes {
    explicit PasswordBytes(const QString& password) : bytes(password.toUtf8()) {}
    ~PasswordBytes() { explicit_bzero(bytes.data(), static_cast<size_t>(bytes.size())); }
    PasswordBytes(const PasswordBytes&) = delete;
    PasswordBytes& operator=(const PasswordBytes&) = delete;

    // crypt_r would silently hash only the part before an embedded NUL.
    bool hasNul() const { return bytes.contains('\0'); }

    QByteArray bytes;
};

// crypt_r signals failure with a null result or a token starting with '*'.
bool isFailure(const char* result)
{
    return result == nullptr || result[0] == '*';
}

} // namespace

QString PasswordHasher::hash(const QString& password)
{
    const PasswordBytes phrase(password);
    if (phrase.hasNul())
        throw std::runtime_error("Hasło nie może zawierać znaku NUL. Wpisz je bez niego.");

    char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    if (isFailure(crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting)))
        throw std::runtime_error("Nie można przygotować zabezpieczenia hasła (biblioteka libcrypt odmówiła). "
                                 "Spróbuj ponownie; gdy błąd się powtarza, zgłoś go administratorowi.");

    CryptArea area;
    const char* result = crypt_r(phrase.bytes.constData(), setting, area.data.get());
    if (isFailure(result))
        throw std::runtime_error("Hasło jest za długie: może mieć najwyżej 511 bajtów (około 250 polskich liter). "
                                 "Wybierz krótsze.");
    return QString::fromLatin1(result);
}

bool PasswordHasher::verify(const QString& password, const QString& storedHash)
{
    const QByteArray stored = storedHash.toUtf8();
    if (!hasModernPrefix(stored))
        return false;
    const PasswordBytes phrase(password);
    if (phrase.hasNul())
        return false;

    CryptArea area;
    const char* result = crypt_r(phrase.bytes.constData(), stored.constData(), area.data.get());
    if (isFailure(result))
        return false;
    return equalInConstantTime(result, std::strlen(result), stored.constData(),
                               static_cast<size_t>(stored.size()));
}

void PasswordHasher::spendVerification(const QString& password)
{
    // A yescrypt hash of the cost hash() uses; no account holds it.
    static const QString dummy =
        QStringLiteral("$y$j9T$7CmQ9JeyUE/fKw0IGqvCz/$CAwnF4L6woDEr3shyxGCTLjQpbB.simvj/FWwbSARXA");
    volatile bool matched = verify(password, dummy);
    (void)matched;
}

bool PasswordHasher::isHashed(const QString& stored)
{
    return hasModernPrefix(stored.toUtf8());
}

bool PasswordHasher::matchesCredential(const QString& typed, const QVariant& passwordHash,
                                       const QVariant& plainPassword)
{
    const QString hashed = passwordHash.isNull() ? QString() : passwordHash.toString();
    if (!hashed.isEmpty())
        return verify(typed, hashed);

    spendVerification(typed);
    const PasswordBytes plain(plainPassword.isNull() ? QString() : plainPassword.toString());
    if (plain.bytes.isEmpty())
        return false;
    const PasswordBytes given(typed);
    return equalInConstantTime(given.bytes, plain.bytes);
}
