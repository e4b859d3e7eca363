#pragma once

#include "data/UserError.h"

// A failure reported by the database server or the client library. The
// message is the server's own text, ready to be shown to the user.
class DatabaseError : public UserError {
public:
    DatabaseError(const QString& message, int nativeCode = 0);

    int nativeCode() const { return nativeCode_; }

    // The link to the server is gone (killed, timed out, server restarted).
    bool isLinkLost() const;

private:
    int nativeCode_;
};

// A save refused because another user deleted or changed its row meanwhile;
// the refused change was dropped, the rest of the change log kept.
class RowChangedElsewhere : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The link was lost while a transaction was being committed: the server may
// have stored the changes or rolled them back, and nobody can tell which.
class CommitOutcomeUnknown : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};
