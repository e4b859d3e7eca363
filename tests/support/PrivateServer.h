#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// A MariaDB server of the test's own (scripts/dbserver in a temporary
// folder), for faults that must not hit the shared test server: killing it,
// restarting it. While it lives, ScratchDatabase creates its databases
// there, so a test gets the usual schema and fixtures on it.
class PrivateServer {
public:
    // starts the server; throws std::runtime_error. `prepare` gets the
    // server's folder before the first start (to put a TLS certificate in
    // its tls/ folder, for instance).
    explicit PrivateServer(const std::function<void(const QString& folder)>& prepare = {});
    ~PrivateServer(); // stops it and removes its folder
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // SIGKILL, as a crash or the OOM killer would; returns when it is gone
    void kill();
    // a clean stop, and a start on the same port with the same accounts
    void stop();
    void start();
    qint64 pid() const;
    // The server's folder: mysqld.sock, zep3.ini, tls/.
    QString folder() const { return dir_.filePath(QStringLiteral("db")); }

private:
    void script(const char* command);

    QTemporaryDir dir_;
    QByteArray previousConfig_;
    bool hadConfig_ = false;
};
