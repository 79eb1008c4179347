#pragma once
// Carries a customer's changed number into everything keyed by it, after the customer's own
// row has been rewritten (the ledgers' renumbering hands carry() to xChangeNumber and
// xRenumber as their OnChanged). What a person and a company carry differs only in data
// (CustomerNumberCarry::Setup): the side tables with their keys, the kind letter, the picture
// and memo names and, for persons, the employee links of companies.
//
// Everything of one number is carried in carry(), so when carry() returns nothing names the
// old number any more: a renumbering cut short between two numbers leaves no link behind.
//
// A rename never replaces an existing file; a rename or a row that could not be carried is
// noted in failures() and the run goes on (the number change stands).

#include "customers/CallLinkCarry.h"
#include "customers/CustomerNumbers.h"
#include "xModule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace dq::xbase {
class Dataset;
}

class CustomerNumberCarry {
public:
    // One side table: its opener, the tag sought (also the key column written), what is put
    // before and after the number, and whether every row or the first only is carried.
    struct Side {
        const char *opener, *tag, *prefix, *suffix;
        bool all;
    };
    struct Setup {
        QList<Side> sides;
        QString kind;         // "M" persons, "C" companies: the key letter of side rows and YQDOC
        QString callKind;     // CIDMODE of the customer's calls: "P" or "C"
        QString picture;      // IMAGE\<picture><no>.OLE, its setting IMAGE\DQIMAGE.INI [STAT] <picture less "M"><no>
        QString memo;         // MEMO\<memo>-<no>.TXT
        bool members = false; // the employee links DQCMEM01 of companies name the customer
    };

    CustomerNumberCarry(QString dataFolder, Setup setup);
    virtual ~CustomerNumberCarry();

    // Opens the side tables. False (reason in *error) when one could not be opened.
    bool open(QString *error = nullptr);
    // Old and new number as stored (10 bytes, right-aligned).
    void carry(const QString &oldNo, const QString &newNo);
    // The tables are closed.
    void finish();

    // Whether number (10 bytes) still holds what a customer who held it left, as a new
    // customer's save finds it (CustomerNumbers::use for this kind over customers, the side
    // tables kept open until finish()): a renumbering gives such a number to nobody. Held
    // also for a live row of customers. For TLibProcChange::NumberHeld.
    TNumberHold held(dq::xbase::Dataset &customers, const QString &number, QString *error);

    // What could not be carried, one line each.
    const QStringList &failures() const { return failures_; }
    // The message naming them; empty when nothing failed.
    QString failuresText() const;

private:
    struct Open;
    void rewriteKeyed(Open &side, const QString &oldNo, const QString &newNo);
    // False when nothing was moved (no file, or noted in failures()).
    bool rename(const QString &relativeOld, const QString &relativeNew);
    void carryPictureSetting(const QString &oldNo, const QString &newNo);
    void carryMembers(const QString &oldNo, const QString &newNo);

    QString folder_;
    Setup setup_;
    std::vector<std::unique_ptr<Open>> sides_;
    std::unique_ptr<dq::xbase::Dataset> members_; // DQCMEM, when the folder has it
    std::unique_ptr<CallLinkCarry> calls_;
    std::unique_ptr<CustomerNumbers::SideTables> numbers_; // held()'s, made on first use
    QStringList failures_;
};
