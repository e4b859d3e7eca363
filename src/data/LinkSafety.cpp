/*
 * Makes the program's own mysql_real_connect the one the driver reaches, so that options can be
 * set on the handle before the client library connects. A ScopedLinkSafety publishes its settings
 * through a thread-local pointer; the hook reads it, lets apply() set the options and forwards to
 * the function libraryConnect() found. With no scope alive on the thread, the call is forwarded
 * unchanged.
 */
#include "data/LinkSafety.h"

#include <mysql.h>

#include <dlfcn.h>

namespace {

thread_local const LinkSafety* current = nullptr;

using RealConnect = MYSQL* (*)(MYSQL*, const char*, const char*, const char*, const char*, unsigned int,
                               const char*, unsigned long);

// The client library's own function, the next definition after ours.
RealConnect libraryConnect()
{
    // Looked up once, at the first call, and kept even when null.
    static const RealConnect real = [] {
        // RTLD_NEXT passes over our own definition, which would otherwise call itself without end.
        void* f = dlsym(RTLD_NEXT, "mysql_real_connect");
        if (!f) {
            // Reaches a library that a plugin loaded outside the global scope; RTLD_NOLOAD keeps a
            // second copy from being brought in.
            if (void* lib = dlopen("libmariadb.so.3", RTLD_NOW | RTLD_NOLOAD))
                f = dlsym(lib, "mysql_real_connect");
        }
        return reinterpret_cast<RealConnect>(f);
    }();
    return real;
}

bool apply(MYSQL* mysql, const LinkSafety& safety)
{
    // verifyServerName counts only together with requireTls.
    if (safety.requireTls) {
        const my_bool on = 1;
        if (mysql_optionsv(mysql, MYSQL_OPT_SSL_ENFORCE, &on) != 0)
            return false;
        if (safety.verifyServerName && mysql_optionsv(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on) != 0)
            return false;
    }
    if (!safety.allowedAuthentication.isEmpty()
        && mysql_optionsv(mysql, MARIADB_OPT_RESTRICTED_AUTH, safety.allowedAuthentication.constData()) != 0)
        return false;
    return true;
}

} // namespace

// Only the address is kept, so `safety` must outlive the scope. Scopes nest: each restores the one
// before it.
ScopedLinkSafety::ScopedLinkSafety(const LinkSafety& safety) : previous_(current)
{
    current = &safety;
}

ScopedLinkSafety::~ScopedLinkSafety()
{
    current = previous_;
}

bool linkSafetyHookIsInPlace()
{
    // The driver finds mysql_real_connect the way this lookup does: when it
    // is ours, every connect passes through apply().
    return dlsym(RTLD_DEFAULT, "mysql_real_connect") == reinterpret_cast<void*>(&mysql_real_connect)
           && libraryConnect() != nullptr;
}

extern "C" MYSQL* STDCALL mysql_real_connect(MYSQL* mysql, const char* host, const char* user, const char* passwd,
                                             const char* db, unsigned int port, const char* unix_socket,
                                             unsigned long clientflag)
{
    const RealConnect real = libraryConnect();
    if (!real || !mysql)
        return nullptr;
    if (current) {
        if (!apply(mysql, *current))
            return nullptr; // never connect with less safety than asked for
    }
    return real(mysql, host, user, passwd, db, port, unix_socket, clientflag);
}
