#pragma once
// The backup log, one row per backup made (DQBACK.DBF in the data folder, newest first by
// its tag DQBACK01 = date + time, descending). The windows and the worker reach it only
// through this interface, so the table behind it can be supplied by whoever opens tables.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

struct BackupLogRow {
    QString date;          // DQBACK01 "YYYY.MM.DD"
    QString time;          // DQBACK02 "HH:MM"
    QString computer;      // DQBACK03 name of the PC that made the backup
    QString location;      // DQBACK04 where the archive went, "\" written as "/"
    QString sizeMb;        // DQBACK05 archive size in megabytes ("12.3")
    qint64 customers = 0;  // DQBACK11 customer rows at the time of the backup
};

class BackupLog {
public:
    virtual ~BackupLog() = default;
    // Appends one row (append, lock, set, unlock, commit). False when it was not written.
    virtual bool append(const BackupLogRow &row) = 0;
    // Every row not marked deleted, newest first.
    virtual QList<BackupLogRow> rows() = 0;
    // Marks the row at position index of rows() deleted (the archive itself stays).
    virtual bool remove(int index) = 0;
};

// Opens the log of a data folder. Installed by the program once tables can be opened;
// while none is installed (or it gives nullptr) backups run without a log row and the
// backup window's list stays empty.
using BackupLogFactory = std::function<std::unique_ptr<BackupLog>(const QString &dataFolder)>;
BackupLogFactory setBackupLogFactory(BackupLogFactory factory); // returns the previous one
std::unique_ptr<BackupLog> openBackupLog(const QString &dataFolder);
