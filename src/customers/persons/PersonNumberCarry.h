#pragma once
// Carries a person's changed management number into everything keyed by it, after the
// person's own row has been rewritten (the ledger's renumbering hands carry() to xChangeNumber
// and xRenumber as their OnChanged):
//
//   DQCCM  DQCCM01 = <no>           the first row       DQRASA DQRASA00 = <no> + "M"  every row
//   DQLST  DQLST01 = <no> + "M"     every row           DQREL  DQREL01  = <no> + "M"  every row
//   DQFAM  DQFAM01 = "M" + <no>     every row           DQDOC  DQDOC01  = "M" + <no>  the first row
//   DQCOM  DQCOM01 = <no> + "M"     every row           YQDOC  YQDOC01  = <no> (kind "M") every row
//   DQMS   DQMS01  = "M" + <no> and DQMS00 = <no>, every row (the save's anniversary copies and
//          the anniversary list find the person by DQMS00)
//   the picture IMAGE\MP<no>.OLE and the memo MEMO\DQM-<no>.TXT (trimmed numbers)
//   the employee links DQCMEM01 of companies and the person's calls (CIDMODE "P") in both
//   call logs DQCIDT and DQCID (CallLinkCarry)
//
// Everything of one number is carried in carry(), so when carry() returns nothing names the
// old number any more: a renumbering cut short between two numbers leaves no link behind.
//
// A rename never replaces an existing file; a rename or a row that could not be carried is
// noted in failures() and the run goes on (the number change stands).

#include "customers/CallLinkCarry.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace dq::xbase {
class Dataset;
}

class PersonNumberCarry {
public:
    explicit PersonNumberCarry(QString dataFolder);
    ~PersonNumberCarry();

    // Opens the side tables. False (reason in *error) when one could not be opened.
    bool open(QString *error = nullptr);
    // Old and new number as stored (10 bytes, right-aligned).
    void carry(const QString &oldNo, const QString &newNo);
    // The tables are closed.
    void finish();

    // What could not be carried, one line each.
    const QStringList &failures() const { return failures_; }
    // The message naming them; empty when nothing failed.
    QString failuresText() const;

private:
    struct Side;
    void rewriteKeyed(Side &side, const QString &oldNo, const QString &newNo);
    void rename(const QString &relativeOld, const QString &relativeNew);
    void carryMembers(const QString &oldNo, const QString &newNo);

    QString folder_;
    std::vector<std::unique_ptr<Side>> sides_;
    std::unique_ptr<dq::xbase::Dataset> members_; // DQCMEM, when the folder has it
    std::unique_ptr<CallLinkCarry> calls_;
    QStringList failures_;
};
