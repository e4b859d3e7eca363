#pragma once

// What every fuzz target shares: the Qt application object the code under
// test expects, and turning the fuzzer's bytes into the texts it reads.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// A QCoreApplication, or a QGuiApplication on the offscreen platform when
// fonts are needed; made once per process.
void startApplication(bool withFonts);

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input as a text the way the program reads files (invalid sequences
// become replacement characters).
inline QString text(const uint8_t* data, size_t size) { return QString::fromUtf8(bytes(data, size)); }

// The input as a list of texts separated by NUL bytes (a command line).
QStringList arguments(const uint8_t* data, size_t size);

} // namespace fuzzsupport

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
