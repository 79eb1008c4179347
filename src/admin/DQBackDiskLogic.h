#pragma once
// Rules of the backup window that need no screen: its two options, the log list's
// columns and the deletion of a log row.

#include "BackupLog.h"

#include <QAbstractTableModel>
#include <QList>

namespace DQBackDiskLogic {

inline const QString kKey = QStringLiteral("uBackDiskette"); // options, place and grid layout

struct Options {
    bool skipDialog = false; // SKIP: back up to the last place without asking
    bool web = false;        // WEB: back up to the web server
};
// DQSTRING.INI [uBackDiskette] SKIP and WEB, each ticked when "Y".
Options readOptions();
// Writes both as "Y" or "N"; false when the file could not be written.
bool writeOptions(const Options &options);

// The pop-up menu's delete, in two steps. deleteRefusal: with no row to delete "삭제할 자료가
// 없습니다.\r\r확인 후 다시 작업바랍니다.", empty otherwise. The window then asks
// kDeleteQuestion and on yes calls deleteRow, which deletes without asking; true when the row
// was deleted. The archive file itself stays.
inline const QString kDeleteQuestion = QStringLiteral("확실히 삭제하겠습니까 ?");
QString deleteRefusal(const BackupLog *log, int rowCount, int index);
bool deleteRow(BackupLog *log, int rowCount, int index);

} // namespace DQBackDiskLogic

// The backup log as the window's read-only grid: date, time, PC, place, size, customers.
class BackupLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Column { Date, Time, Computer, Location, Size, Customers, Count };

    explicit BackupLogModel(QObject *parent = nullptr);
    void load(QList<BackupLogRow> rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Takes the alignment a stored grid layout gives a column.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override;

private:
    QList<BackupLogRow> rows_;
    QList<int> alignment_; // per column, Qt::Alignment flags
};
