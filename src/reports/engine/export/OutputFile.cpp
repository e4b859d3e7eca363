#include "reports/engine/export/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zep3::reports {

namespace {

QString reasonOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("brak uprawnień do zapisu");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("brak miejsca na dysku");
    case EFBIG:
        return QStringLiteral("plik przekroczyłby dopuszczalny rozmiar pliku (limit systemu lub konta)");
    case EROFS:
        return QStringLiteral("system plików jest tylko do odczytu");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("nie ma takiego folderu");
    case EISDIR:
        return QStringLiteral("w tym miejscu jest folder");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// what a new file would get from the user's umask, or the target's own mode
QFileDevice::Permissions permissionsFor(const QString& target)
{
    if (QFileInfo::exists(target))
        return QFile::permissions(target);
    // The umask can only be read by setting it, so it is put back at once. With 022, 0666 becomes
    // 0644: the owner reads and writes, the others read.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR)
        p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        p |= QFileDevice::WriteOther;
    return p;
}

} // namespace

void OutputFile::requireReplaceable(const QString& target)
{
    struct stat info {};
    const QByteArray path = QFile::encodeName(target);
    if (::lstat(path.constData(), &info) != 0)
        return; // nothing there yet (or no folder, which the write reports)
    const auto refuse = [&](const QString& reason) {
        throw ExportError(QStringLiteral("Nie można zapisać pliku „%1”: %2.").arg(QDir::toNativeSeparators(target), reason));
    };
    if (S_ISDIR(info.st_mode))
        refuse(QStringLiteral("w tym miejscu jest folder"));
    // Renaming over it would put a regular file in place of a device, a
    // FIFO, a socket or a symbolic link (and of what the link points to).
    if (!S_ISREG(info.st_mode))
        refuse(QStringLiteral("w tym miejscu jest plik specjalny lub dowiązanie symboliczne, nie zwykły plik; "
                              "wybierz inną nazwę"));
    // A file without write permission says "keep", even to root, who could
    // replace it anyway; nor is a file replaced that this user may not write.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || (::geteuid() != 0 && ::access(path.constData(), W_OK) != 0))
        refuse(QStringLiteral("plik jest tylko do odczytu; wybierz inną nazwę albo zezwól na jego zapis"));
}

OutputFile::OutputFile(const QString& target) : m_target(target)
{
    requireReplaceable(target);
    const QFileInfo info(target);
    if (info.isDir())
        fail(QStringLiteral("w tym miejscu jest folder"));
    if (!info.dir().exists())
        fail(QStringLiteral("folder %1 nie istnieje").arg(QDir::toNativeSeparators(info.absolutePath())));
    QTemporaryFile file(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    file.setAutoRemove(false);
    errno = 0;
    if (!file.open()) {
        // a folder that exists but takes no new files (/proc, a read-only mount)
        if (errno == ENOENT || errno == 0)
            fail(QStringLiteral("w folderze %1 nie można tworzyć plików").arg(QDir::toNativeSeparators(info.absolutePath())));
        fail(reasonOf(errno));
    }
    m_temporary = file.fileName();
    file.close();
}

OutputFile::~OutputFile()
{
    if (!m_committed && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

void OutputFile::fail(const QString& reason) const
{
    const QString file = QDir::toNativeSeparators(m_target);
    if (reason.isEmpty())
        throw ExportError(QStringLiteral("Nie można zapisać pliku „%1”.").arg(file));
    throw ExportError(QStringLiteral("Nie można zapisać pliku „%1”: %2.").arg(file, reason));
}

void OutputFile::failWith(int error) const
{
    if (error == 0)
        fail();
    fail(reasonOf(error));
}

void OutputFile::commit()
{
    requireReplaceable(m_target); // it may have appeared while the file was written
    QFile::setPermissions(m_temporary, permissionsFor(m_target));
    // rename(2) replaces the target in one step: readers see the old file or the new one
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(reasonOf(errno));
    m_committed = true;
}

} // namespace zep3::reports
