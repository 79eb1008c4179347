#pragma once
// The backup log over DQBACK.DBF of the data folder (OpenTableDQBACK: tag DQBACK01 =
// date + time, descending, so the newest backup comes first). Rows are appended and deleted
// under their record lock; texts are cut to their column widths in code page 949 bytes
// (never splitting a Korean character; a location longer than DQBACK04's 50 bytes is
// stored as the archive's name, a blank and as much of its folder as fits) and the size
// DQBACK05 is right-aligned in its 8 bytes.

#include "BackupLog.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace dq::xbase {
class Dataset;
}

class DQBackTableLog : public BackupLog {
public:
    ~DQBackTableLog() override;

    // The log of dataFolder, open shared; nullptr when the table cannot be opened (the
    // opener's text is then in *error when given).
    static std::unique_ptr<DQBackTableLog> open(const QString &dataFolder, QString *error = nullptr);

    bool append(const BackupLogRow &row) override;
    QList<BackupLogRow> rows() override;
    bool remove(int index) override;

    // The column texts as stored.
    // "\" as "/"; beyond 50 bytes the archive's name first, then the folder cut to fit.
    static QString locationText(const QString &location);
    static QString sizeText(const QString &sizeMb);       // right-aligned in 8 bytes

private:
    DQBackTableLog();
    std::unique_ptr<dq::xbase::Dataset> table_;
    std::vector<uint32_t> recnos_; // record numbers of the rows rows() last gave
};

// Makes DQBackTableLog the backup log of the program (setBackupLogFactory).
void installDQBackTableLog();
