#pragma once

#include "reports/engine/ReportError.h"

#include <QString>

namespace zep3::reports {

// A file that could not be written (a missing folder, a folder named like the
// file, a full disk). Not the template's fault: callers tell it apart from
// other ReportErrors. Its message is Polish and names the file.
class ExportError : public ReportError {
public:
    explicit ExportError(QString message) : ReportError(std::move(message)) {}
};

// Writes a regular file the safe way: everything goes to a temporary file in
// the target's folder, which replaces the target only when commit() is
// called after a complete write. Only a missing or writable regular file is
// replaced. A failed or abandoned write leaves the
// target as it was (and no temporary file behind).
//
//   OutputFile out(fileName);              // throws ExportError
//   write everything to out.temporaryPath();
//   out.commit();                          // throws ExportError
class OutputFile {
public:
    explicit OutputFile(const QString& target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Throws ExportError unless target is missing or a regular file that
    // may be replaced: no device, FIFO, socket, symbolic link or folder,
    // and no file without write permission (which says "keep").
    static void requireReplaceable(const QString& target);

    const QString& target() const { return m_target; }
    const QString& temporaryPath() const { return m_temporary; }
    // the message for a failed write of this file
    [[noreturn]] void fail(const QString& reason = {}) const;
    // the same with the reason of an errno value
    [[noreturn]] void failWith(int error) const;
    void commit();

private:
    QString m_target;
    QString m_temporary;
    bool m_committed = false;
};

} // namespace zep3::reports
