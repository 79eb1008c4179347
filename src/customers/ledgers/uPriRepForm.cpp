/*
 * Offers the six layouts of the personal ledger report as a choice, leaving the dialog's work to
 * TLedgerFormChoice.
 */
#include "customers/ledgers/uPriRepForm.h"

TFormPriRepForm::TFormPriRepForm(QWidget *parent)
    : TLedgerFormChoice({QStringLiteral("FormPriRepForm"),
                         QStringLiteral(" 개인자료 관리대장 양식지정"),
                         QStringLiteral("PRIREP"),
                         QStringLiteral("DQPriRepForm"),
                         QStringLiteral("RadioButtonG"),
                         {QStringLiteral("0.성명,관리번호,분류,구분일자,직장주소,직장정보,자택주소등 4줄 - DQPRT#G0"),
                          QStringLiteral("1.성명,관리번호,분류,구분일자,직장주소,직장정보,자택주소등 4줄 - DQPRT#G1"),
                          QStringLiteral("2.성명,관리번호,직장주소,직장정보,자택주소등 타이틀없이 3줄 - DQPRT#G2"),
                          QStringLiteral("3.성명,코드,분류,일자,직장,자택주소,회원번호,주민번호,자격번호등 4줄 - DQPRT#G3"),
                          QStringLiteral("4.관리번호,고객성명,직장정보(직장명,부서명,전화번호,팩스번호)등 1줄 - DQPRT#G4"),
                          QStringLiteral("5.성명,정보,휴대폰,일자,분류,성별,회원번호,자격증,직업,주민번호등 3줄 - DQPRT#G5")},
                         true},
                        parent)
{
}

// Static, so the choice can be read without building the dialog. The section name must match the
// one given to the constructor, or the lookup would miss what the dialog stored.
QString TFormPriRepForm::LoadChoice()
{
    return loadChoice(QStringLiteral("PRIREP"));
}
