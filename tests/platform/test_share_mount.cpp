// The mount a data folder lies on, from /proc/self/mountinfo lines, and whether its locks
// reach the server: cifs "nobrl" and NFS "local_lock=all"/"posix" keep them on this PC.
#include "ShareMount.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

const QByteArray kMountinfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "30 22 0:26 / /tmp rw,nosuid,nodev shared:5 - tmpfs tmpfs rw,size=8G\n"
    "40 22 0:50 / /mnt/dq rw,relatime shared:60 - cifs //srv/dq rw,vers=3.1.1,cache=strict,username=pc1,uid=0,"
    "noforceuid,gid=0,noforcegid,addr=127.0.0.1,file_mode=0755,dir_mode=0755,soft,nounix,serverino,mapposix,"
    "rsize=4194304,wsize=4194304,bsize=1048576,echo_interval=60,actimeo=1,closetimeo=1\n"
    "41 22 0:51 / /mnt/dq\\040nobrl rw,relatime shared:61 - cifs //srv/dq rw,vers=3.1.1,cache=strict,username=pc1,"
    "uid=0,nounix,serverino,mapposix,nobrl,rsize=4194304\n"
    "42 22 0:52 / /mnt/nfs rw,relatime shared:62 - nfs4 srv:/dq rw,vers=4.2,rsize=1048576,wsize=1048576,namlen=255,"
    "hard,proto=tcp,timeo=600,retrans=2,sec=sys,clientaddr=127.0.0.2,local_lock=none,addr=127.0.0.1\n"
    "43 22 0:53 / /mnt/nfsall rw,relatime - nfs4 srv:/dq rw,vers=4.2,hard,proto=tcp,local_lock=all,addr=127.0.0.1\n"
    "44 22 0:54 / /mnt/nfsposix rw,relatime - nfs srv:/dq rw,vers=3,hard,local_lock=posix,addr=127.0.0.1\n"
    "45 22 0:55 / /mnt/nfsflock rw,relatime - nfs4 srv:/dq rw,vers=4.1,local_lock=flock,addr=127.0.0.1\n"
    "46 22 0:56 / /mnt/smb3 rw - smb3 //srv/dq rw,vers=3.0,nobrl\n"
    "garbage line without fields\n";

TEST(ShareMount, FolderFindsItsMountAndTheOptionThatKeepsLocksOnThisPc)
{
    struct Case {
        const char *folder;
        const char *mountPoint;
        const char *fsType;
        const char *option; // what keeps locks on this PC, "" when they reach the server
    } cases[] = {
        {"/home/user/DQ", "/", "ext4", ""},
        {"/tmp/x", "/tmp", "tmpfs", ""},
        {"/mnt/dq", "/mnt/dq", "cifs", ""},
        {"/mnt/dq/DATA", "/mnt/dq", "cifs", ""},
        {"/mnt/dqx", "/", "ext4", ""}, // a name that merely begins like a mount point
        {"/mnt/dq nobrl/DATA", "/mnt/dq nobrl", "cifs", "nobrl"},
        {"/mnt/nfs/DATA", "/mnt/nfs", "nfs4", ""},
        {"/mnt/nfsall/DATA", "/mnt/nfsall", "nfs4", "local_lock=all"},
        {"/mnt/nfsposix", "/mnt/nfsposix", "nfs", "local_lock=posix"},
        {"/mnt/nfsflock/DATA", "/mnt/nfsflock", "nfs4", ""}, // only flock() stays local; we never use it
        {"/mnt/smb3/A", "/mnt/smb3", "smb3", "nobrl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const std::optional<dq::MountEntry> m = dq::mountOfPath(QString::fromUtf8(c.folder), kMountinfo);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->mountPoint, QString::fromUtf8(c.mountPoint));
        EXPECT_EQ(m->fsType, QString::fromLatin1(c.fsType));
        EXPECT_EQ(dq::localOnlyLockOption(*m), QString::fromLatin1(c.option));
    }
}

TEST(ShareMount, DeviceNumbersWinOverThePathAndTheLastMountOnAPlaceCounts)
{
    // Two mounts stacked on one place: the later one is what the folder sees.
    const QByteArray stacked = kMountinfo + "50 40 0:60 / /mnt/dq rw - cifs //other/dq rw,vers=3.1.1,nobrl\n";
    std::optional<dq::MountEntry> m = dq::mountOfPath(QStringLiteral("/mnt/dq/DATA"), stacked);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(dq::localOnlyLockOption(*m), QStringLiteral("nobrl"));
    // A folder reached through a bind mount or a symbolic link is found by its device.
    m = dq::mountOfPath(QStringLiteral("/srv/elsewhere"), kMountinfo, makedev(0, 51));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->mountPoint, QStringLiteral("/mnt/dq nobrl"));
}

TEST(ShareMount, WarningNamesTheOptionAndAllowsOnePcOnly)
{
    EXPECT_TRUE(dq::shareLockWarningText(QStringLiteral("/mnt/dq"), QString()).isEmpty());
    const QString w = dq::shareLockWarningText(QStringLiteral("/mnt/dq"), QStringLiteral("nobrl"));
    EXPECT_TRUE(w.contains(QStringLiteral("\"nobrl\""))) << w.toStdString();
    EXPECT_TRUE(w.contains(QString::fromUtf8("한 대의 PC에서만"))) << w.toStdString();
    EXPECT_TRUE(w.contains(QStringLiteral("/mnt/dq")));
    // This machine's own folders are local: no warning.
    QTemporaryDir dir;
    EXPECT_TRUE(dq::shareLockWarning(dir.path()).isEmpty());
}

// An SMB share on which this PC asks for oplocks or leases is named: the PC holding one
// answers locks and reads from its cache. "nolease" or the module's oplocks off ask for none.
TEST(ShareMount, AnSmbShareAskingForLeasesIsWarnedAboutWithTheFix)
{
    const QByteArray leases = kMountinfo + "47 22 0:57 / /mnt/nolease rw - cifs //srv/dq rw,vers=3.1.1,cache=strict,nolease\n";
    struct Case {
        const char *folder;
        const char *oplocksParameter;
        bool asks;
    } cases[] = {
        {"/mnt/dq/DATA", "Y\n", true},
        {"/mnt/dq/DATA", "", true}, // module parameter not readable: the client's default asks
        {"/mnt/dq/DATA", "N\n", false},
        {"/mnt/nolease/DATA", "Y\n", false},
        {"/mnt/nfs/DATA", "Y\n", false},
        {"/home/user/DQ", "Y\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " / " + c.oplocksParameter);
        const std::optional<dq::MountEntry> m = dq::mountOfPath(QString::fromUtf8(c.folder), leases);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(dq::asksForLeases(*m, c.oplocksParameter), c.asks);
    }

    // Through the folder's own mount, as both programs and the system check ask at start.
    QTemporaryDir dir, files;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString mountinfo = files.filePath(QStringLiteral("mountinfo"));
    const QString param = files.filePath(QStringLiteral("enable_oplocks"));
    auto write = [](const QString &path, const QByteArray &text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const QByteArray line = "60 22 0:70 / " + folder.toUtf8() + " rw - cifs //srv/dq rw,vers=3.1.1,cache=strict";
    write(mountinfo, line + "\n");
    write(param, "Y\n");
    const QString oldMounts = dq::setMountInfoPath(mountinfo);
    const QString oldParam = dq::setOplocksParameterPath(param);
    const QString w = dq::shareLockWarning(folder);
    EXPECT_TRUE(w.contains(QStringLiteral("\"nolease\""))) << w.toStdString();
    EXPECT_TRUE(w.contains(QStringLiteral("smb2 leases = no"))) << w.toStdString();
    EXPECT_TRUE(w.contains(folder));
    write(mountinfo, line + ",nolease\n");
    EXPECT_TRUE(dq::shareLockWarning(folder).isEmpty());
    // Locks kept on this PC outweigh the lease: that warning is the one shown.
    write(mountinfo, line + ",nobrl\n");
    EXPECT_TRUE(dq::shareLockWarning(folder).contains(QStringLiteral("\"nobrl\"")));
    dq::setMountInfoPath(oldMounts);
    dq::setOplocksParameterPath(oldParam);
}

} // namespace
