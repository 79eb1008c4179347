/*
 * Gives the shared layout dialog its three company list layouts and prints the list in the stored
 * one, the setting being the only link between the dialog and PrintCorpList().
 */
#include "customers/ledgers/uCorpRepForm.h"

#include "Dataset.h"
#include "customers/prints/uDQPrtC0.h"
#include "customers/prints/uDQPrtC1.h"
#include "customers/prints/uDQPrtC2.h"

TFormCorpRepForm::TFormCorpRepForm(QWidget *parent)
    : TLedgerFormChoice({QStringLiteral("FormCorpRepForm"),
                         QStringLiteral(" 업체자료 관리대장 양식지정"),
                         QStringLiteral("CORPREP"),
                         QStringLiteral("DQCorpRepForm"),
                         QStringLiteral("RadioButtonC"),
                         {QStringLiteral("업체명부#1 ( DQPRT#C0 ) - 관리번호,대표자,업체명,전화번호,팩스번호등 2줄"),
                          QStringLiteral("업체명부#2 ( DQPRT#C1 ) - 담당자직책,주소,업체,종목,분류,구분일자추가 4줄"),
                          QStringLiteral("업체명부#3 ( DQPRT#C2 ) - 위의 양식에 전자메일,홈페이지주소추가 4줄")}},
                        parent)
{
}

QString TFormCorpRepForm::LoadChoice()
{
    return loadChoice(QStringLiteral("CORPREP"));
}

bool PrintCorpList(bool RangeFree, bool FromStart, dq::xbase::Dataset *Table)
{
    if (!Table || !Table->isOpen())
        return false;
    const QString title = QStringLiteral("업체명부");
    const QString choice = TFormCorpRepForm::LoadChoice();
    // One body serves the three report types, which need only share these fields and Run(). Each
    // call gets a fresh report object, so nothing carries over from an earlier print.
    auto run = [&](auto report) {
        report.Table = Table;
        report.RangeFree = RangeFree;
        report.FromStart = FromStart;
        return report.Run(title);
    };
    if (choice == QLatin1String("0"))
        return run(TDQPrtC0{});
    if (choice == QLatin1String("1"))
        return run(TDQPrtC1{});
    if (choice == QLatin1String("2"))
        return run(TDQPrtC2{});
    // A stored value such as "3" ends here: nothing is printed, and layout "0" is not used in its
    // place.
    return false;
}
