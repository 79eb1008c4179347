#pragma once
// Carries a person's changed management number into everything keyed by it
// (CustomerNumberCarry):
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

#include "customers/CustomerNumberCarry.h"

class PersonNumberCarry : public CustomerNumberCarry {
public:
    explicit PersonNumberCarry(QString dataFolder);
};
