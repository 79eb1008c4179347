#pragma once
// Whether the byte-range locks taken on a folder reach the other PCs that use it.
//
// On an SMB share mounted with the cifs option "nobrl", or an NFS export mounted with
// "local_lock=all" or "local_lock=posix", locks stay on this PC: the server never hears of
// them, so two PCs writing the folder corrupt the tables while one PC alone works fine. The
// mount options are read from /proc/self/mountinfo: the line whose device numbers are the
// folder's own (stat), else the one whose mount point is the longest prefix of the folder.

#include <QString>

#include <optional>

namespace dq {

struct MountEntry {
    QString mountPoint;    // unescaped ("\040" is a space)
    QString fsType;        // "cifs", "smb3", "nfs", "nfs4", "ext4", ...
    QString source;        // "//server/share", "server:/export"
    QString options;       // the per-mount options, then the file system's own, comma-separated
    unsigned major = 0;
    unsigned minor = 0;
};

// The mount entry of path in mountinfo text (the content of /proc/self/mountinfo). dev is
// the folder's device as stat() gives it, or 0 when unknown (then: longest mount point).
std::optional<MountEntry> mountOfPath(const QString &path, const QByteArray &mountinfo, unsigned long long dev = 0);

// The option that keeps locks on this PC ("nobrl", "local_lock=all", "local_lock=posix"),
// or an empty text when locks reach the server (or the file system is not a network one).
QString localOnlyLockOption(const MountEntry &mount);

// The option of the folder's own mount that keeps locks on this PC (reads mountinfo).
QString localOnlyLockOptionOf(const QString &folder);

// The mountinfo file localOnlyLockOptionOf reads ("/proc/self/mountinfo" when empty), so a
// test can show a program a share it cannot mount. Returns the previous one.
QString setMountInfoPath(const QString &path);

// The Korean warning for a data folder so mounted, lines split by "\r"; empty when the
// folder's locks reach the other PCs.
QString shareLockWarningText(const QString &folder, const QString &option);
QString shareLockWarning(const QString &folder);

} // namespace dq
