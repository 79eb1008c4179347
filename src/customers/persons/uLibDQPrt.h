#pragma once
// uLibDQPrt: plain routines over the personal customer table DQM.DBF that windows of other
// subsystems use without knowing the table. Each routine that needs a table opens its own
// dataset through the openers and closes it before it returns; none keeps state.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FolderListing;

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

namespace dq::xbase {
class Dataset;
}

// Deletes a person's side records before the caller deletes the DQM.DBF row:
// the rows of DQCOM, DQRASA, YQDOC, DQREL and DQLST keyed Code + "M", of DQDOC keyed "M" + Code,
// every DQCCM row of Code; the person links of company employees (DQCMEM01 blank, DQCMEM05
// "안함") and of the person's calls in DQCIDT and DQCID (CIDSERI blank, the calls kept), so a
// later person given the number inherits nothing; the anniversaries and family rows through
// the family delete (installed by the family window's library; nothing when none is); and,
// once those rows are gone, the picture <data folder>\IMAGE\MP<trimmed Code>.OLE and its
// display setting IMAGE\DQIMAGE.INI [STAT] P<trimmed Code>. Code: the 10-byte number as
// stored. A side table the data folder does not hold, or without rows for the key, is skipped.
// Nothing is changed before the record lock of every one of those rows is held (hold()): a row
// another PC holds past the lock time-out refuses the delete, every lock is let go and the
// reason names the table. False (reason in *error, Korean) when a table could not be opened or
// a lock not had (then nothing was deleted) or a held row not written (the deletions before
// it stay). The side tables are opened once, for every number the object removes.
// names: the data folder's names, read once for many persons (null: looked up as needed);
// must outlive the object.
// kind "C": a company's side records instead, as a company leaving the company table with
// everything keyed by its number loses them (the company delete itself keeps them): the rows
// of DQCOM, YQDOC, DQREL and DQLST keyed Code + "C", of DQDOC keyed "C" + Code, its employees
// (DQCMEM06) and the serial-number shipments to it (DQMODEL07); its calls (kind "C") lose
// the customer code; its anniversaries ("C" + Code) go through the family delete; the picture
// IMAGE\MC<trimmed Code>.OLE and its setting [STAT] C<trimmed Code>.
class PersonSideRecords {
public:
    explicit PersonSideRecords(const QString &dataFolder = QString(), FolderListing *names = nullptr,
                               const QString &kind = QStringLiteral("M"));
    ~PersonSideRecords();
    PersonSideRecords(const PersonSideRecords &) = delete;
    PersonSideRecords &operator=(const PersonSideRecords &) = delete;

    // Opens the side tables (hold() does it on its first call).
    bool open(QString *error = nullptr);
    // Takes the record locks of every side row of every code (each waiting up to the lock
    // time-out) and keeps them until the rows are removed or the object is gone. When one
    // cannot be had every lock is let go (the tables are closed) and nothing has changed.
    bool hold(const QStringList &codes, QString *error = nullptr);
    // The rows of Code (held first when hold() did not take them), then its files.
    bool remove(const QString &Code, QString *error = nullptr);
    // The two steps of remove(), for a caller that removes the rows of many numbers before any
    // file: removeFiles() only after removeRows() of that number succeeded.
    bool removeRows(const QString &Code, QString *error = nullptr);
    bool removeFiles(const QString &Code, QString *error = nullptr);

private:
    struct Rep;
    std::unique_ptr<Rep> rep_;
};

// One person's side records, as PersonSideRecords removes them.
bool DeleteCustomerRelated(const QString &Code, QString *error = nullptr, const QString &DataFolder = QString(),
                           FolderListing *names = nullptr);

// The family window's delete of all anniversary and family rows of a key ("M" + code), through
// DQMS.DBF and DQFAM.DBF opened on tags DQMS01 and DQFAM01 with the rows' locks held (null: the
// data folder does not hold the table).
using TFamilyDeleteProc = std::function<bool(const QString &dataFolder, const QString &key,
                                             dq::xbase::Dataset *anniversaries, dq::xbase::Dataset *family,
                                             QString *error)>;
TFamilyDeleteProc SetFamilyDelete(TFamilyDeleteProc proc);

// ---- Providers handed to windows of other subsystems ---------------------------------------

// A customer's mailing address lines, trimmed.
struct aGuestData {
    QString Addr1;
    QString Addr2;
};

// Seeks Code in Table's current order (tag DQM05); fills Rec from a live row, else leaves every
// field empty but AddressChoice and SmsFlag ("0"). The table stays on the sought row.
void ReadDMRecord(dq::xbase::Dataset &Table, const QString &Code, aDMRecord &Rec);

// The quick search over DQM.DBF (the record window's installed search). True with the chosen
// row's record number and its columns (untrimmed): the home telephone, fax, postal code and
// address when DQM39 is "2", else the work ones. Cancelled: RecNo 0, the texts unchanged.
// FilterOn and Filter are the caller's selection in force (kept for the search window).
bool PriQuickSeek(int FilterOn, const QString &Filter, const QString &Reserved1, const QString &Reserved2, int &RecNo,
                  QString &Code, QString &Name, QString &Info, QString &Phone, QString &Fax, QString &Mobile,
                  QString &ZipCode, QString &Addr1, QString &Addr2);

// The mailing address of a customer: work lines when DQM39 is "1", else home lines; empty when
// the code is not found.
void ReadGuestAddress(const QString &Code, aGuestData &Addr, const QString &DataFolder = QString());

// The person whose sync id (DQM00) is SyncId: true with its number, name, info, telephone (work
// when DQM39 is "1", else home, blanks removed) and mobile; false with the texts unchanged.
bool FindCustomerBySyncId(const QString &SyncId, QString &Code, QString &Name, QString &Info, QString &Phone,
                          QString &Mobile, const QString &DataFolder = QString());

// Puts Prefix1 + Prefix2 (+ one blank when not empty) + the trimmed Memo at the top of the
// person's memo file <data folder>\MEMO\DQM-<trimmed Code>.TXT (replacing a blank first line).
// A blank code or one holding a path character is refused: false, nothing written; so is a
// file another writer held (MemoFileHold) for the whole lock time-out.
bool InsertMemoLine(const QString &Code, const QString &Prefix1, const QString &Prefix2, const QString &Memo,
                    QString &MemoFile, const QString &DataFolder = QString());
