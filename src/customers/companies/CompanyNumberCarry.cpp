/*
 * Supplies the company side of CustomerNumberCarry: which tables hold the code, in what form, and
 * how the attached files are named.
 */
#include "customers/companies/CompanyNumberCarry.h"

// The two strings after each field name go before and after the number: 123 becomes 123C in
// DQLST01, C123 in DQDOC01 and stays 123 in DQCMEM06.
CompanyNumberCarry::CompanyNumberCarry(QString dataFolder)
    : CustomerNumberCarry(std::move(dataFolder), {{
                                                      {"OpenTableDQLST", "DQLST01", "", "C", true},
                                                      {"OpenTableDQCOM", "DQCOM01", "", "C", true},
                                                      {"OpenTableDQCMEM", "DQCMEM06", "", "", true},
                                                      {"OpenTableDQMODEL", "DQMODEL07", "", "", true},
                                                      {"OpenTableDQREL", "DQREL01", "", "C", true},
                                                      {"OpenTableDQDOC", "DQDOC01", "C", "", true},
                                                      {"OpenTableYQDOC", "YQDOC01", "", "", true},
                                                  },
                                                  QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("MC"),
                                                  QStringLiteral("DQC"), false})
{
}
