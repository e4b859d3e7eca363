#pragma once

#include <QString>

// True for a plain host name (letters, digits, hyphens in dot-separated
// labels), an IPv4 address in dotted form or an IPv6 address. Anything else
// (blanks, ";", a comment after the name) the client library may read as
// "no host" and connect to the machine's default socket instead.
bool isValidHostName(const QString& host);
