#include "data/DatabaseError.h"

DatabaseError::DatabaseError(const QString& message, int nativeCode)
    : UserError(message), nativeCode_(nativeCode)
{
}

bool DatabaseError::isLinkLost() const
{
    switch (nativeCode_) {
    case 2006: // server has gone away
    case 2013: // lost connection during query
    case 2055: // lost connection at reading
    case 1927: // connection was killed
    case 4031: // disconnected by the server because of inactivity
        return true;
    default:
        return false;
    }
}
