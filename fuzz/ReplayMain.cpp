// Runs a fuzz target over the files of its corpus without the fuzzing
// engine, so that every build (the sanitized one too) replays the inputs
// that once broke something. Arguments: files or folders of inputs.
// An input that takes longer than the fuzzer's per-input time limit (10 s,
// or ZEP3_FUZZ_TIMEOUT seconds) fails the replay, as it is a finding there.
#include "FuzzSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    const int timeout = qEnvironmentVariableIntValue("ZEP3_FUZZ_TIMEOUT") > 0
                            ? qEnvironmentVariableIntValue("ZEP3_FUZZ_TIMEOUT")
                            : 10;
    int replayed = 0;
    int slow = 0;
    for (int i = 1; i < argc; ++i) {
        QStringList files;
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
            files.sort();
        } else {
            files << arg;
        }
        for (const QString& path : files) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray input = f.readAll();
            std::fprintf(stderr, "%s\n", qPrintable(path));
            QElapsedTimer clock;
            clock.start();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
            if (clock.elapsed() > timeout * 1000LL) {
                std::fprintf(stderr, "SLOW: %s took %lld ms (the limit is %d s)\n", qPrintable(path),
                             static_cast<long long>(clock.elapsed()), timeout);
                ++slow;
            }
            ++replayed;
        }
    }
    std::fprintf(stderr, "replayed %d inputs\n", replayed);
    return replayed > 0 && slow == 0 ? 0 : 1;
}
