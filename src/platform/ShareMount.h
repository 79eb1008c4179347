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

// The folder's own mount (reads mountinfo), if found.
std::optional<MountEntry> mountOfFolder(const QString &folder);

// The mountinfo file localOnlyLockOptionOf reads ("/proc/self/mountinfo" when empty), so a
// test can show a program a share it cannot mount. Returns the previous one.
QString setMountInfoPath(const QString &path);
// Likewise the file holding the cifs module's enable_oplocks parameter.
QString setOplocksParameterPath(const QString &path);

// An SMB share on which this PC asks the server for oplocks or leases: a server that grants
// them (Samba's default, most NAS boxes) lets the PC holding one answer locks and reads from
// its own cache, so two PCs can both hold one lock and read old index pages. The client asks
// for none when the share is mounted with "nolease" or the cifs module's enable_oplocks is
// off (oplocksParameter: the content of /sys/module/cifs/parameters/enable_oplocks, empty
// when unknown). Whether the server grants them cannot be seen from here.
bool asksForLeases(const MountEntry &mount, const QByteArray &oplocksParameter);

// The Korean warning for a data folder so mounted, lines split by "\r"; empty when the
// folder's locks reach the other PCs.
QString shareLockWarningText(const QString &folder, const QString &option);
// The Korean warning for a data folder on an SMB share whose client asks for leases.
QString shareLeaseWarningText(const QString &folder);
// The warning for the folder's own mount: locks that stay on this PC, else leases asked for;
// empty when neither.
QString shareLockWarning(const QString &folder);

} // namespace dq
