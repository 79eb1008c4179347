#pragma once
// The unit of one person save: the person's row in DQM.DBF, its audit row in DQEVENT.DBF, its
// vehicle and insurance row in DQCCM.DBF, the anniversary copies in DQMS.DBF and its memo
// file are written as one, so that a PC killed in the middle (power cut, killed task, lost
// network) leaves all of them or none.
//
// Before the person's row is stored, the save puts what it is about to write (a
// PersonSavePlan) into its slot of the unit log "<data folder>/DQMSAVE.NXJ" (the engine's
// intent log, see WriteIntent.h: one slot per saving program, held by a byte-range lock while
// the program lives) and empties the slot when the last of them is written. The person's row
// is the point of no return: a plan whose row is not stored as planned is dropped (nothing
// else was written yet), a plan whose row is stored is finished by the next user (the audit
// row when missing, the side rows and the memo file written again: each is set, not added to).
//
// The save holds the person's record lock from before its plan goes into the log until the
// slot is emptied, and whoever finishes a plan takes that lock first (one try): a plan whose
// row someone holds is never touched, only tried again later. So a save is finished by
// nobody but itself while its program lives, even where a share client answers the slot's
// lock wrongly.
//
// Who finishes: every save first looks whether a slot of a program that is gone holds a plan
// (one read of the log) and finishes it; the record window does the same when it opens its
// tables. Both do it through their own open DQM.DBF and DQEVENT.DBF: a second handle of a
// table in one program can end the first one's locks on a share.

#include "customers/CustomerNumbers.h"
#include "customers/persons/PersonTable.h"

#include "Status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace dq::xbase {
class Dataset;
class IntentLog;
}

struct PersonEntry;

struct PersonSavePlan {
    bool insert = false;
    QString code;              // DQM05 as stored
    uint32_t recno = 0;        // the person's row in DQM.DBF (a new person: the number its row gets)
    QByteArray image;          // the row as the save stores it
    QStringList columns;       // the columns of image the save sets (compared to tell it stored)
    QString caption;           // the audit row's action ("입력", "수정")
    uint32_t eventsBefore = 0; // rows of DQEVENT.DBF before the save
    PersonFields person;       // the entry: DQM columns, for the anniversary copies
    PersonFields insurance;
    bool dmWork = false, dmHome = false, sms = true;
    QString memo;
    bool memoChanged = false;

    // The entry's parts the plan carries, in and out (what a finisher writes the side rows and
    // the memo file from).
    void takeEntry(const PersonEntry &entry, bool memoWasChanged);
    PersonEntry entry() const;

    QByteArray encode() const;
    // False when bytes hold no plan of this version.
    static bool decode(const QByteArray &bytes, PersonSavePlan *plan);
};

class PersonSaveUnit {
public:
    // "<folder>/DQMSAVE.NXJ".
    static QString logPath(const QString &folder);
    // Opens the log (created when missing).
    static dq::xbase::Result<std::unique_ptr<dq::xbase::IntentLog>> openLog(const QString &folder);

    // The unit log of folder: the one sides keeps open (when sides belongs to folder), or one
    // opened for this object.
    class Log {
    public:
        Log(const QString &folder, CustomerNumbers::SideTables *sides);
        ~Log();
        dq::xbase::IntentLog *get() const { return log_; }
        const QString &error() const { return error_; }

    private:
        std::unique_ptr<dq::xbase::IntentLog> own_;
        dq::xbase::IntentLog *log_ = nullptr;
        QString error_;
    };

    // Finishes the saves that programs gone from folder left cut. dqm and events are the
    // caller's open DQM.DBF and DQEVENT.DBF of folder; dqm keeps its order and comes back to
    // its row. A cut save whose person row another user holds stays for a later try. False
    // with the reason in *error (Korean).
    static bool finishCutSaves(dq::xbase::IntentLog &log, dq::xbase::Dataset &dqm, dq::xbase::Dataset &events,
                               const QString &folder, CustomerNumbers::SideTables *sides, QString *error);
    static bool finishCutSaves(dq::xbase::Dataset &dqm, dq::xbase::Dataset &events, const QString &folder,
                               CustomerNumbers::SideTables *sides, QString *error = nullptr);

    // How many cut saves this program has finished (written to) since it started. While no
    // PC is killed, a save finished by another program means a live save was taken for a
    // cut one: the share test reports it.
    static int finishedCount();
};
