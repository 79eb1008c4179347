/*
 * Turns a memo path into a claim on the customers' table two levels up. take() opens the table and
 * claims the file's name there; release(), also run by the destructor, undoes both.
 */
#include "customers/attachments/MemoFileHold.h"

#include "customers/siderecords/SheetChange.h"

#include <QFileInfo>

namespace dq {

MemoFileHold::MemoFileHold(const QString &memoPath)
    : path_(memoPath)
{
}

MemoFileHold::~MemoFileHold() { release(); }

bool MemoFileHold::take(QString *why)
{
    if (hold_ || path_.isEmpty())
        return true;
    const QFileInfo file(path_);
    // Upper case makes "dqm-12.txt" and "DQM-12.TXT" one claim.
    const QString name = file.fileName().toUpper();
    // <data folder>/MEMO/<name>: the table lies in the data folder.
    table_.setFolder(QFileInfo(file.absolutePath()).absolutePath());
    table_.setTableName(name.startsWith(QLatin1String("DQC-")) ? QStringLiteral("DQC.DBF") : QStringLiteral("DQM.DBF"));
    table_.setExclusive(false);
    if (!QFileInfo::exists(table_.filePath()))
        return true;
    if (!table_.open()) {
        if (why)
            *why = table_.errorText();
        return false;
    }
    hold_ = std::make_unique<SheetHold>(table_, QStringLiteral("memo ") + name);
    if (!hold_->take(kMemoBusyText, why)) {
        release();
        return false;
    }
    return true;
}

void MemoFileHold::release()
{
    // The claim refers to table_, so it is given up while the table is still open.
    hold_.reset();
    table_.close();
}

} // namespace dq
