#pragma once
// Carries a company's changed code into everything keyed by it (CustomerNumberCarry):
//
//   DQLST   DQLST01   = <no> + "C"  every row     DQREL  DQREL01 = <no> + "C"  every row
//   DQCOM   DQCOM01   = <no> + "C"  every row     DQDOC  DQDOC01 = "C" + <no>  the first row
//   DQCMEM  DQCMEM06  = <no>        every row     YQDOC  YQDOC01 = <no> (kind "C") every row
//   DQMODEL DQMODEL07 = <no>        every row
//   the picture IMAGE\MC<no>.OLE and the memo MEMO\DQC-<no>.TXT (trimmed numbers)
//   the company's calls (CIDMODE "C") in both call logs DQCIDT and DQCID (CallLinkCarry)

#include "customers/CustomerNumberCarry.h"

class CompanyNumberCarry : public CustomerNumberCarry {
public:
    explicit CompanyNumberCarry(QString dataFolder);
};
