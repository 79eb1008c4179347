#pragma once
// A full disk for a test: while it is full, every write (and flush) of the files it holds
// fails as the system fails it on a full disk (ENOSPC); free() gives the space back. The disk
// is whole again when the object goes.
#include "DiskFile.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <cerrno>
#include <functional>

namespace dqtest {

class FullDisk {
public:
    // holds: whether a file (by its path) lies on the full disk.
    explicit FullDisk(std::function<bool(const QString &path)> holds) : holds_(std::move(holds))
    {
        dq::xbase::io::setFaultProbeForTests([this](dq::xbase::io::Op op, const QString &path, int64_t) {
            const bool write = op == dq::xbase::io::Op::Write || op == dq::xbase::io::Op::Sync;
            return full_ && write && holds_(path) ? ENOSPC : 0;
        });
    }
    ~FullDisk() { dq::xbase::io::setFaultProbeForTests({}); }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    void free() { full_ = false; }
    void fill() { full_ = true; }

    // The files of one table: its name, then a dot (DQC.DBF, DQC.NSX, DQC.SMT), in any case.
    static std::function<bool(const QString &)> tableFiles(const QString &table)
    {
        const QString start = QFileInfo(table).completeBaseName() + QLatin1Char('.');
        return [start](const QString &path) { return QFileInfo(path).fileName().startsWith(start, Qt::CaseInsensitive); };
    }
    // Every file under folder.
    static std::function<bool(const QString &)> folderFiles(const QString &folder)
    {
        const QString root = QDir(folder).absolutePath() + QLatin1Char('/');
        return [root](const QString &path) { return QFileInfo(path).absoluteFilePath().startsWith(root); };
    }

private:
    std::function<bool(const QString &)> holds_;
    std::atomic<bool> full_ = true;
};

} // namespace dqtest
