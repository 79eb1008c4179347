/*
 * Prints the customer list in form C0 by handing a fixed layout and a row-to-fields callback to
 * CustomerListPrint. Run only copies the caller's table and flags, so paging and output are left
 * to that shared printer.
 */
#include "customers/prints/uDQPrtC0.h"

#include "Dataset.h"

CustomerListLayout TDQPrtC0::layout()
{
    CustomerListLayout l;
    l.reportName = QStringLiteral("DQPRT#C0");
    l.lines = 12;
    l.headLast = 6, l.separator = 7, l.recordFirst = 8, l.recordLast = 9, l.footLines = {10, 11};
    l.titleLine = 1, l.titleTrim = 4;
    return l;
}

TPrtFields TDQPrtC0::rowFields(dq::xbase::Dataset &t, int seq)
{
    auto f = [&t](const char *c) { return t.field(QString::fromLatin1(c)); };
    // The address joins two trimmed columns with nothing between them: "AB " and "12" come out as
    // "AB12".
    return {CustomerListPrint::seqField(seq),
            {".DQM01", f("DQM01"), "업체명"},
            {".DQM05", f("DQM05"), "업체번호"},
            {".DQM27", f("DQM27"), "전화번호"},
            {".DQM28", f("DQM28"), "팩스번호"},
            {".DQC08", f("DQC08"), "대표자명"},
            {".JUSO", f("DQM22").trimmed() + f("DQM23").trimmed(), "주소"}};
}

bool TDQPrtC0::Run(const QString &title)
{
    CustomerListPrint print;
    print.Table = Table;
    print.RangeFree = RangeFree;
    print.FromStart = FromStart;
    return print.Run(title, layout(), &TDQPrtC0::rowFields);
}
