/*
 * Prints form C2 by borrowing the layout and field builder of TDQPrtC1. Only the report name and
 * the form number 2 differ, so line positions changed there change here too.
 */
#include "customers/prints/uDQPrtC2.h"

#include "customers/prints/uDQPrtC1.h"

CustomerListLayout TDQPrtC2::layout()
{
    CustomerListLayout l = TDQPrtC1::layout();
    l.reportName = QStringLiteral("DQPRT#C2");
    return l;
}

TPrtFields TDQPrtC2::rowFields(dq::xbase::Dataset &t, int seq)
{
    return TDQPrtC1::formFields(t, seq, 2);
}

bool TDQPrtC2::Run(const QString &title)
{
    CustomerListPrint print;
    print.Table = Table;
    print.RangeFree = RangeFree;
    print.FromStart = FromStart;
    return print.Run(title, layout(), &TDQPrtC2::rowFields);
}
