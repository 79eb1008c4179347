#pragma once
// The journal and the hold of a renumbering: the side file "<table base name>.RNJ" beside the
// renumbered table in the data folder (DQM.RNJ, DQC.RNJ, DQTAX.RNJ, YQDOCLST.RNJ).
//
// Hold. While a run (or a single change) goes on, its journal holds an exclusive byte-range
// lock on one byte far beyond the file's data. A second run, from this PC or any other that
// reaches the data folder, cannot take it and is refused (busyText()). The lock goes with the
// process: a run killed half-way holds nothing, and its journal is then found unfinished.
// The file itself is never removed, so every holder locks the same file.
//
// Journal. One line per event, appended:
//   B <position> <record> <old> <new>   a row is about to take a new number; written and on
//                                       the disk before the row is touched
//   D <position>                        the row and everything keyed by it carry the new number
// (numbers percent-encoded UTF-8). A clean end of the run empties the file. A row is moved
// whole before the next one begins, so only the last "B" without its "D" can be half-moved;
// every row before it is complete. The next run, the next start of the program and the
// system check finish that row (RenumberLogic::finishCutRun) and empty the journal.
//
// Crash points (DQ_CRASH_AT, see CrashPoint.h) on the way of one row:
//   renumber-journal-written   the "B" line is on the disk, the row not yet changed
//   renumber-row-written       the row holds its new number, nothing keyed by it moved yet
//   renumber-row-carried       everything keyed by the row moved, the "D" line not yet written

#include "Status.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class RenumberJournal {
public:
    // folder: the data folder; tableFile: the renumbered table ("DQM.DBF").
    RenumberJournal(QString folder, QString tableFile);
    ~RenumberJournal(); // lets the hold go; the journal's lines stay
    RenumberJournal(const RenumberJournal &) = delete;
    RenumberJournal &operator=(const RenumberJournal &) = delete;

    // The message that refuses a second run while one goes on.
    static QString busyText();

    enum class Hold { Taken, Busy, Failed };
    // Takes the hold (one attempt). Failed: the file cannot be made or read (error()).
    Hold take();
    bool held() const;
    // Whether another run holds the journal now (this object holds nothing).
    bool busyElsewhere();
    const dq::xbase::Status &error() const { return error_; }

    struct Entry {
        int position = 0;   // the row's place in the run, from 1
        uint32_t record = 0;
        QString oldNo, newNo; // as stored
    };
    // After take(): what the file holds, read when the hold was taken and kept up by begin(),
    // done() and clear(). cut is the row begun and not finished (none when every begun row
    // was finished); done counts the rows finished.
    struct Leftover {
        bool present = false; // the file held lines
        std::optional<Entry> cut;
        int done = 0;
        std::optional<Entry> lastDone;
    };
    const Leftover &leftover() const { return leftover_; }

    // REQUIRES: held(). The row about to change; on the disk when this returns ok.
    dq::xbase::Status begin(const Entry &entry);
    // REQUIRES: held(). The row begun last is moved whole.
    dq::xbase::Status done(int position);
    // REQUIRES: held(). The run ended (or what a cut run left is dealt with): the file is
    // emptied.
    dq::xbase::Status clear();

    QString path() const { return path_; }

private:
    dq::xbase::Status append(const QByteArray &line, bool sync);
    void readLeftover(const QByteArray &text);

    struct Rep;
    std::unique_ptr<Rep> rep_;
    QString path_;
    dq::xbase::Status error_;
    Leftover leftover_;
};
