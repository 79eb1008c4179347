/*
 * Holds no carrying logic of its own: it only hands the base class the person's list of keyed
 * tables and kind letters, and the inherited code works from that.
 */
#include "customers/persons/PersonNumberCarry.h"

// The third and fourth strings of an entry go before and after the number: 123 is looked for as
// 123M in DQLST01, M123 in DQFAM01 and plain 123 in DQCCM01. Swapping the two would build a key
// that misses the person's rows.
PersonNumberCarry::PersonNumberCarry(QString dataFolder)
    : CustomerNumberCarry(std::move(dataFolder), {{
                                                      {"OpenTableDQCCM", "DQCCM01", "", "", false},
                                                      {"OpenTableDQLST", "DQLST01", "", "M", true},
                                                      {"OpenTableDQFAM", "DQFAM01", "M", "", true},
                                                      {"OpenTableDQCOM", "DQCOM01", "", "M", true},
                                                      {"OpenTableDQMS", "DQMS01", "M", "", true},
                                                      {"OpenTableDQRASA", "DQRASA00", "", "M", true},
                                                      {"OpenTableDQREL", "DQREL01", "", "M", true},
                                                      {"OpenTableDQDOC", "DQDOC01", "M", "", true},
                                                      {"OpenTableYQDOC", "YQDOC01", "", "", true},
                                                  },
                                                  QStringLiteral("M"), QStringLiteral("P"), QStringLiteral("MP"),
                                                  QStringLiteral("DQM"), true})
{
}
