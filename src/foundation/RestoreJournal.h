#pragma once
// The placing step of a restore, and its journal, so that a restore cut short (killed, power
// cut) never leaves the data folder half old and half new.
//
// Stage. A restore unpacks the archive into a stage folder inside the data folder,
// ".dqrestore-<random>", under "new/". Placing moves each file from there into the data
// folder; the file it replaces goes to "old/" under its own relative path first. An index
// beside a restored table is moved to "old/" too: it indexes the rows being replaced.
//
// Hold. From its making until it is removed, the stage is held by one process: an exclusive
// byte-range lock on the file "hold" in it (DiskFile; it goes with the process, so a killed
// restore holds nothing). A stage another process holds is never touched.
//
// Journal. "journal" in the stage, written and on the disk before the first file moves:
//   DQRESTORE 1
//   F <staged> <target> <had old: 0|1>   a file to place (paths relative to "new/" and to
//                                        the data folder, percent-encoded UTF-8)
//   I <target>                           an index to move aside
//   D <folder>                           a folder the archive holds
//   N <folder>                           a folder placing makes (it was missing)
//   END                                  the list is whole
// and, when placing fails and is being undone, a last line
//   UNDO
// Where each move stands is read from the files themselves (is the staged file still there,
// is the old one in "old/"), so every step below may be repeated after a cut.
//
// The next start of either program and the system check call finishCutRestores(): a stage
// with a whole journal is placed to its end (or undone, after "UNDO"); a stage without one
// moved nothing and is removed. Either way the stage goes.
//
// Crash points (DQ_CRASH_AT, see CrashPoint.h):
//   restore-journal-written   the journal is on the disk, nothing moved yet
//   restore-placed            one more file is in place (":n" dies after the n-th)

#include "Status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class RestoreStage {
public:
    struct Move {
        QString staged;       // relative to new/ (empty for an index moved aside)
        QString target;       // relative to the data folder, in the case found on disk
        bool hadOld = false;  // a file was there when the journal was written
        bool asideOnly = false; // an index beside a restored table: only moved aside
    };

    // What placing does, in order.
    struct Plan {
        QList<Move> moves;
        QStringList folders; // relative: the archive's own folders, made last
        QStringList made;    // relative: folders missing before, removed again by an undo
    };

    static const QString kPrefix; // ".dqrestore-"

    // stage: the stage folder (it may not exist yet). root: the data folder.
    RestoreStage(QString root, QString stage);
    ~RestoreStage(); // lets the hold go
    RestoreStage(const RestoreStage &) = delete;
    RestoreStage &operator=(const RestoreStage &) = delete;

    // Takes the hold (one attempt; the file is made when missing). False: another process
    // holds the stage, or the file cannot be made.
    bool hold();

    QString path() const { return stage_; }
    QString newFolder() const { return stage_ + QStringLiteral("/new"); }

    // REQUIRES: hold(). Writes the journal and puts it on the disk.
    dq::xbase::Status writeJournal(const Plan &plan);
    // Reads the journal. False when there is none or it is not whole (then nothing moved).
    bool readJournal(Plan *plan, bool *undo) const;
    // REQUIRES: hold(). Notes that the placing is being undone.
    dq::xbase::Status markUndo();

    // Puts one move's new file in place (its old one aside first). False with the path that
    // failed in *failed.
    bool place(const Move &move, QString *failed);
    // Puts one move's old file back (the new one back into new/). False when the old file is
    // still aside (a rename refused): the stage must then stay, it holds the only copy.
    bool undo(const Move &move);
    // Every move placed (false: *failed names the path), then the folders made.
    bool placeAll(const Plan &plan, QString *failed);
    // Every move undone, the last first; the folders placing made are removed when empty.
    // Returns the targets whose old file could not be put back (empty: all of them were).
    QStringList undoAll(const Plan &plan);

    // REQUIRES: hold(). The journal first (from then on nothing is to be finished), then
    // the whole stage.
    void remove();

private:
    QString staged(const Move &m) const;
    QString target(const Move &m) const;
    QString aside(const Move &m) const;

    QString root_, stage_;
    struct Rep;
    std::unique_ptr<Rep> rep_;
};

// Finishes (or undoes) every restore of dataFolder that was cut short and removes its stage;
// stages other processes hold are left alone. One text per stage dealt with, for the user.
QStringList finishCutRestores(const QString &dataFolder);
