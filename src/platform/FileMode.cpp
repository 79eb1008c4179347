#include "FileMode.h"

#include <QFile>

#include <sys/stat.h>

namespace dq {

unsigned newFileMode()
{
    // umask() can only be read by setting it; the value is put back at once. The programs
    // change it nowhere else, and they write files from one thread.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666u & ~unsigned(mask);
}

bool giveNewFileMode(const QString &path, const QString &target)
{
    struct stat st {};
    mode_t mode = mode_t(newFileMode());
    if (::stat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 07777;
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace dq
