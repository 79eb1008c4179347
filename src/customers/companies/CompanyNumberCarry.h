#pragma once
// Carries a company's changed code into everything keyed by it, after the company's own row
// has been rewritten (the company ledger's renumbering hands carry() to xChangeNumber and
// xRenumber as their OnChanged):
//
//   DQLST   DQLST01   = <no> + "C"  every row     DQREL  DQREL01 = <no> + "C"  every row
//   DQCOM   DQCOM01   = <no> + "C"  every row     DQDOC  DQDOC01 = "C" + <no>  the first row
//   DQCMEM  DQCMEM06  = <no>        every row     YQDOC  YQDOC01 = <no> (kind "C") every row
//   DQMODEL DQMODEL07 = <no>        every row
//   the picture IMAGE\MC<no>.OLE and the memo MEMO\DQC-<no>.TXT (trimmed numbers)
//   the company's calls (CIDMODE "C") in both call logs DQCIDT and DQCID (CallLinkCarry)
//
// Everything of one code is carried in carry(), so when carry() returns nothing names the
// old code any more: a renumbering cut short between two codes leaves no link behind.
//
// A rename never replaces an existing file; a rename or a row that could not be carried is
// noted in failures() and the run goes on (the code change stands).

#include "customers/CallLinkCarry.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CompanyNumberCarry {
public:
    explicit CompanyNumberCarry(QString dataFolder);
    ~CompanyNumberCarry();

    // Opens the side tables. False (reason in *error) when one could not be opened.
    bool open(QString *error = nullptr);
    // Old and new code as stored (10 bytes, right-aligned).
    void carry(const QString &oldNo, const QString &newNo);
    // The tables are closed.
    void finish();

    const QStringList &failures() const { return failures_; }
    // The message naming what could not be carried; empty when nothing failed.
    QString failuresText() const;

private:
    struct Side;
    void rewriteKeyed(Side &side, const QString &oldNo, const QString &newNo);
    void rename(const QString &relativeOld, const QString &relativeNew);

    QString folder_;
    std::vector<std::unique_ptr<Side>> sides_;
    std::unique_ptr<CallLinkCarry> calls_;
    QStringList failures_;
};
