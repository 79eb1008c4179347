#pragma once
// uLibDQPrt: plain routines over the personal customer table DQM.DBF that windows of other
// subsystems use without knowing the table. Each routine that needs a table opens its own
// dataset through the openers and closes it before it returns; none keeps state.

#include <QString>

#include <functional>

// A customer's mailing data, in this order.
struct aDMRecord {
    QString Name;
    QString Sex;
    QString WorkTel;
    QString HomeTel;
    QString Mobile;
    QString Category;
    QString WorkZip;
    QString WorkAddr1;
    QString WorkAddr2;
    QString Company;
    QString Department;
    QString Title;
    QString HomeZip;
    QString HomeAddr1;
    QString HomeAddr2;
    QString AddressChoice; // "1" work, "2" home, "3" both, other values none
    QString SmsFlag;       // "0" means no text messages
};

// A new sync id: 16 upper-case hexadecimal digits from the system's random source.
QString NewSyncId();

// Queues one person for the app server (DQSYNC.DBF): Mode "R" send at once or "B" keep
// queued; Action "R" register or change, "D" delete; Code the management number as stored;
// SendMemo: send the memo file with the record. The person's row is read from DQM.DBF (its
// own dataset, tag DQM05). The person is queued under its sync id (DQM00): a person without
// one is given one the first time it is queued for "R" (unique on tag DQM00, written under the
// person's record lock after re-reading the row, so two PCs queueing at once keep one id), and
// the id never changes afterwards. A delete of a person without an id, or of a code that is
// not found, queues nothing: the server never had it.
// DataFolder: empty means xDataFolder(). Shows no message: false with the reason in *error
// (Korean) when a table could not be opened or written.
bool QueueCustomerSync(const QString &Mode, const QString &Action, const QString &Code, bool SendMemo,
                       QString *error = nullptr, const QString &DataFolder = QString());

// Deletes a person's side records before the caller deletes the DQM.DBF row: the rows of
// DQCOM, DQRASA, YQDOC, DQREL and DQLST keyed Code + "M", of DQDOC keyed "M" + Code, the first
// DQCCM row of Code, the picture <data folder>\IMAGE\MP<trimmed Code>.OLE, and then the
// anniversaries and family rows through the family delete (installed by the family window's
// library; nothing when none is). Code: the 10-byte number as stored. A side table without
// rows for the key is skipped. False (reason in *error) when a table could not be opened or a
// row not deleted; the deletions before it stay.
bool DeleteCustomerRelated(const QString &Code, QString *error = nullptr, const QString &DataFolder = QString());

// The family window's delete of all anniversary and family rows of a key ("M" + code).
using TFamilyDeleteProc = std::function<bool(const QString &dataFolder, const QString &key, QString *error)>;
TFamilyDeleteProc SetFamilyDelete(TFamilyDeleteProc proc);
