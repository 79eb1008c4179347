/*
 * Asks for the number a renumbering run starts from, using the frame and width check of
 * TFormNumberEntry. It looks at no table, so only blank and too wide entries are refused here.
 */
#include "xChangeNoAuto.h"

#include "RenumberLogic.h"
#include "xEdit.h"

#include <QLabel>

TFormChangeNoAuto::TFormChangeNoAuto(QWidget *parent)
    : TFormNumberEntry(QStringLiteral("xChangeNoAuto"), parent)
{
    setObjectName("FormChangeNoAuto");
    setWindowTitle(QStringLiteral(" 고유번호 자동변경(관리번호,고객번호,접수번호)변경"));
    layOut({QStringLiteral("1. 고유번호를 개별적으로 하나씩 변경하는 작업을 한꺼번에 "), QStringLiteral("변경하는 기능을 제공합니다."),
            QStringLiteral("2. 순차적으로 변경하다가 동일한 관리번호를 만나면 작업을"),
            QStringLiteral("중단합니다. 중단위치부터 다시 작업을 진행하면 됩니다."),
            QStringLiteral("3. 처음부터가 아닌 현재위치부터 변경작업을 하는것에 유의하십시오."),
            QStringLiteral("4. 현재자료의 정렬순서로 순번이 부여되므로 원하는 정렬순서를"),
            QStringLiteral("     지정하고 작업을 하십시오."), QStringLiteral("작업전에 반드시 확인하십시오.")},
           nullptr);
}

bool TFormChangeNoAuto::TryAccept()
{
    QString number;
    if (!enteredNumber(&number))
        return false;
    // enteredNumber reports success for a blank entry, so blank is refused here, before StartNo is
    // set.
    if (number.isEmpty()) {
        tell(RenumberLogic::kBlankText);
        return false;
    }
    StartNo = number;
    accept();
    return true;
}
