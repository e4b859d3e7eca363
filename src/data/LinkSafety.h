#pragma once

#include <QByteArray>

// What the client library must insist on before it authenticates, for the
// connects made on this thread while a ScopedLinkSafety lives.
//
// Qt's MySQL driver passes only a few options to the client library (no
// "TLS required", no list of allowed authentication methods), and it makes
// and connects the library's handle inside QSqlDatabase::open(). So the
// program provides mysql_real_connect itself (LinkSafety.cpp): it sets
// these options on the driver's handle and calls the library's own. Without
// them the library would fall back to plain text when a server offers no
// TLS and would answer a request for clear-text authentication with the
// password, before any check of ours could run.
struct LinkSafety {
    // Fail before sending any credential unless TLS is set up.
    bool requireTls = false;
    // Check the server's certificate names the host (with the system's
    // certificate store, where any public authority's certificate would do).
    bool verifyServerName = false;
    // The authentication methods the library may use, comma-separated;
    // empty allows all of them.
    QByteArray allowedAuthentication;
};

// The authentication methods that never send the password itself: for a
// link that is neither encrypted nor a local socket.
inline constexpr const char* passwordKeepingAuthentication = "mysql_native_password,client_ed25519";

class ScopedLinkSafety {
public:
    explicit ScopedLinkSafety(const LinkSafety& safety);
    ~ScopedLinkSafety();
    ScopedLinkSafety(const ScopedLinkSafety&) = delete;
    ScopedLinkSafety& operator=(const ScopedLinkSafety&) = delete;

private:
    const LinkSafety* previous_;
};

// True when the driver's connects pass through the program's
// mysql_real_connect (the executable exports it; see CMakeLists.txt).
bool linkSafetyHookIsInPlace();
