#pragma once
// Which customer numbers are free for a new person or company. A number stays taken while
// anything is still keyed by it, so a newcomer never inherits another customer's data:
//   - a row of the customer table (DQM.DBF or DQC.DBF) holding it, deleted or not (a deleted
//     customer stays recoverable until the table is packed);
//   - side rows keyed by the number and the kind letter: DQLST, DQCOM, DQREL and YQDOC
//     (number + kind), DQDOC (kind + number); for companies also the employees (DQCMEM06)
//     and the serial-number shipments of the dealer (DQMODEL07); for persons the vehicle and
//     insurance sheet (DQCCM01) and the tailoring measurements (DQRASA00);
//   - the memo file and the picture file of the number;
//   - rows that name the customer but are not its side rows (linkTables()): its anniversaries
//     and family members, its calls in both call logs (of its kind), for persons also the
//     consultations and the company employees registered as the person;
//   - its cash receipts (DQECASH: DQEC14 the number, DQEC16 "P" or "C"; one of no kind counts
//     for both).
// A side table that does not exist in the data folder holds nothing.

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace dq::xbase {
class Dataset;
class IntentLog;
}

class CustomerNumbers {
public:
    enum class Use { Free, Taken, Failed };
    // What is looked at: everything, or only the customer table. A save checks everything
    // first and then, under the append lock that covers its append, the customer table once
    // more: side rows and files of a number only come after its customer row, so the side
    // tables need not be opened while every other PC waits for the lock.
    // SideRows: the side rows and files alone, for a caller that reads the customer table
    // under its lock right after.
    enum class Scope { All, CustomerTable, SideRows };

    // The side tables of one data folder, opened shared on first use and kept open until
    // close() or destruction. A check opens none of them again: on a network folder every
    // open is a dozen round trips, and a save checks a number more than once. An open table
    // reads its rows and index from the files at every seek, so what other PCs write shows
    // as at once as with a fresh open. A table missing from the folder is looked for again
    // at each check (it may be created meanwhile). Held by the window (or program) that
    // saves, one thread.
    class SideTables {
    public:
        explicit SideTables(QString folder);
        ~SideTables();
        SideTables(const SideTables &) = delete;
        SideTables &operator=(const SideTables &) = delete;

        const QString &folder() const { return folder_; }
        using Opener = bool (*)(const QString &, dq::xbase::Dataset &, bool, bool);
        // The open table of file (e.g. "DQCCM.DBF") in order tag. Null when the file does not
        // exist and create is false, or when it failed (*failed true, the reason in *error).
        // With create the opener makes a missing table.
        dq::xbase::Dataset *table(const char *file, Opener open, const char *tag, bool create, bool *failed,
                                  QString *error);
        // Closes every table (another program may need one alone). The save log stays open.
        void close();

        // The unit log of the folder's person saves (PersonSaveUnit.h), opened on first use and
        // kept open with this object, so the program keeps its slot in it. Null when it cannot
        // be opened (the reason in *error).
        dq::xbase::IntentLog *saveLog(QString *error);

        // The persons' memo folder of the folder ("MEMO" in the case it is stored in), looked
        // for once while this object lives and the folder is there: a folder's names do not
        // change under a running program, and on a network folder each look is a round trip.
        // None found: the name as written (a memo's write makes it), looked for next time again.
        QString memoFolder();

        // Numbers found free of side rows and files (use() with Scope::All or SideRows), which a
        // check within kFreeKeptMs does not look up again: side rows and files of a number are
        // written only after its customer row, and the customer table itself is read at every
        // check. A look at a number covers it and the numbers that follow it, kRangeSize in
        // all, counted on one by one as a proposal passes a taken number (PersonTable::nextCode;
        // the kind is part of what is kept, persons' and companies' apart): one walk of
        // each side table's index from the first of them and the listings of the memo and the
        // picture folder (folderNames()) tell which of them are free. Another PC takes the
        // proposed number first often, and the next proposal then needs no look. A side row
        // another program writes without its customer row within that time is not seen.
        // 32: where numbers are new (after the last customer), no key lies among them and the
        // walk is the one descent a seek of one number makes; where they are in use with a
        // row or two each (a typed number among old ones), their keys lie together in one or
        // two index pages. A walk reads 64 keys at most; numbers past where it stopped are
        // looked up at their turn. Four PCs saving at once use up 32 numbers in a few dozen
        // saves, well within kFreeKeptMs.
        static constexpr qint64 kFreeKeptMs = 60000;
        static constexpr int kRangeSize = 32;
        static constexpr size_t kFreeKeptMost = 64 * kRangeSize; // numbers kept at most
        bool knownFree(const QString &kind, const QString &code) const;
        void noteFree(const QString &kind, const QString &code);
        // The names in the folder's sub-folder relative ("MEMO", "IMAGE"), upper case, as
        // listed within kFreeKeptMs: a file of a number is written only after its customer row,
        // as side rows are, so a name missing from the list belongs to a number the customer
        // table shows taken. A folder of thousands of memos is then listed once for a run of
        // checks (an import of scattered numbers), not once for every number.
        const std::set<QString> &folderNames(const QString &relative);
        // The numbers the folder's cash receipts name (kind letter "M" or "C" + the number as
        // stored), read within kFreeKeptMs: the receipts have no index on the number, so the
        // table is read through once for a run of checks, as a folder is listed. Null when
        // it could not be read (the reason in *error); empty without the table.
        const std::set<QString> *receiptNumbers(QString *error);
        // The clock kFreeKeptMs counts on (milliseconds, never going back); the default is
        // the steady clock. For tests.
        using Clock = qint64 (*)();
        void setClock(Clock clock);

    private:
        QString folder_;
        std::map<QString, std::unique_ptr<dq::xbase::Dataset>> open_;
        std::unique_ptr<dq::xbase::IntentLog> saveLog_;
        QString memoFolder_;
        qint64 now() const;
        Clock clock_ = nullptr;
        std::map<QString, qint64> free_; // kind + number -> when found free
        struct Listing {
            std::set<QString> names;
            qint64 at = 0;
        };
        std::map<QString, Listing> listings_; // folderNames(), by relative folder; receiptNumbers()
    };

    // The tables keyed by a customer's number besides the customer table (see the top of this
    // file), with the tag whose keys begin with the number, in the shape given (the number
    // padded and the kind letter "M" or "C"). What holds a number (use()) and what a
    // customer's leaving removes (PersonSideRecords) are these same tables.
    struct SideTable {
        enum class Key { CodeKind, KindCode, Code };
        const char *file;
        bool (*open)(const QString &, dq::xbase::Dataset &, bool, bool);
        const char *tag;
        Key key;
        bool exact; // the whole key is the number (a column of the number alone)
        // Where the key does not tell the kind: the column that does and what it holds for
        // this kind (a call's CIDMODE); rows of the other kind under the number hold nothing.
        const char *kindColumn = nullptr;
        const char *kindValue = nullptr;
        // What the key holds before the number (UTF-8), when anything.
        const char *lead = nullptr;
        // The beginning of the tag's key for the number padded (10 bytes) of kind.
        QString keyOf(const QString &kind, const QString &padded) const
        {
            return QString::fromUtf8(lead ? lead : "")
                + (key == Key::CodeKind ? padded + kind : key == Key::KindCode ? kind + padded : padded);
        }
    };
    static constexpr size_t kSideTableCount = 7;
    static const std::array<SideTable, kSideTableCount> &sideTables(const QString &kind);
    // The tables whose rows name a customer by number besides its side rows: they hold the
    // number as the side rows do, but a leaving customer's removal (PersonSideRecords) does not
    // delete them by key. The anniversaries and family members (DQMS01, DQFAM01: kind + number)
    // go through the family delete with their planner lines; the calls (DQCIDT and DQCID, tag
    // CIDSERI, CIDMODE "P" or "C") and, for persons, the company employees registered as the
    // person (DQCMEM05 + DQCMEM01: "등록" + number) are kept with the number cleared; the
    // consultations of a person (DQFRONT10) are kept as they are. A customer flagged deleted
    // without its removal (a company, the personal ledger's bulk delete) keeps all of them.
    static const std::vector<SideTable> &linkTables(const QString &kind);

    // kind "M" (person, customers = DQM.DBF) or "C" (company, customers = DQC.DBF), open. The
    // table keeps its order, row and the deleted-rows setting. Failed: the reason in *error.
    // sides: the side tables kept open (their folder is folder); null opens and closes each
    // for this check.
    static Use use(dq::xbase::Dataset &customers, const QString &folder, const QString &kind, const QString &code,
                   QString *error = nullptr, Scope scope = Scope::All, SideTables *sides = nullptr);

    // Whether the customer table's index is known damaged (Dataset::indexDamage()): no number
    // is given, changed or marked over it, since what it lists may leave out a live
    // customer. *error: the engine's text, naming the index and the way out (시스템점검).
    // use() and nextFree() fail so.
    static bool customersIndexDamaged(const dq::xbase::Dataset &customers, QString *error = nullptr);

    // The first free number after the last number of the table (tag DQM05; nine blanks and
    // "0" for an empty table, in *last). Empty when none can be found (*error tells why).
    static QString nextFree(dq::xbase::Dataset &customers, const QString &folder, const QString &kind,
                            QString *last = nullptr, QString *error = nullptr);

    // The memo and picture files of a number (trimmed): MEMO\DQM-n.TXT / MEMO\DQC-n.TXT and
    // IMAGE\MPn.OLE / IMAGE\MCn.OLE.
    static QString memoRelative(const QString &kind, const QString &code);
    static QString pictureRelative(const QString &kind, const QString &code);
};
