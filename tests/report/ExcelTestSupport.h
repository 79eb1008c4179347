#pragma once
// Small helpers shared by the Excel export and import tests.

#include "ExcelTypes.h"
#include "MemoryExcelTable.h"

#include <QString>
#include <QStringList>

namespace dqtest {

// A customer-like table: code, name (Korean), amount N(10,2), date, flag, memo.
inline QList<dq::ExcelField> customerFields()
{
    return {{"CODE", 'C', 6, 0},   {"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 10, 2},
            {"BIRTH", 'D', 8, 0},  {"SMS", 'L', 1, 0},   {"MEMO", 'M', 10, 0}};
}

inline TCellArray customerColumns()
{
    TCellArray c;
    const QStringList pairs{"CODE",  QStringLiteral("코드"),     "NAME", QStringLiteral("성명"),
                            "AMOUNT", QStringLiteral("금액"),    "BIRTH", QStringLiteral("생일"),
                            "SMS",   QStringLiteral("문자수신"), "MEMO", QStringLiteral("메모")};
    for (int i = 0; i < pairs.size(); ++i)
        c[i] = pairs[i];
    return c;
}

inline TExcelCells cells(const QStringList &texts)
{
    TExcelCells c;
    for (int i = 0; i < texts.size() && i < 100; ++i)
        c[i] = texts[i];
    return c;
}

} // namespace dqtest
