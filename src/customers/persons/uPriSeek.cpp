/*
 * Sets up the shared search dialog CustomerSeek for persons and copies the row it ends on into
 * plain members. priSeekSetup gathers captions, table opener, order functions and search steps in
 * one structure for the base constructor. The base then hands the chosen row to takeRow, whose
 * copies the caller reads after the dialog has closed.
 */
#include "customers/persons/uPriSeek.h"

#include "customers/persons/PersonTable.h"
#include "customers/persons/PriSeekLogic.h"
#include "Dataset.h"
#include "uLibDQ.h"

namespace {

CustomerSeekSetup priSeekSetup()
{
    CustomerSeekSetup s;
    s.form.objectName = QStringLiteral("FormPriSeek");
    s.form.key = PriSeekLogic::kKey;
    s.form.kinds = {QStringLiteral("1.고객성명+정보+분류+직장상호+전화번호+/관리번호 ( 2,3번 연속검색 )"),
               QStringLiteral("2.자택주소+직장주소"), QStringLiteral("3.제품번호"), QStringLiteral("4.학력사항")};
    s.sortText = QStringLiteral("관리번호순이 아닌 고객성명순으로 정렬합니다.");
    s.blankText = QStringLiteral("찾을 자료가 공백입니다. 다시 입력하세요");
    s.form.left = 40;
    s.open = &OpenTableDQM;
    s.orderCode = PersonTable::OrderCode;
    s.orderName = PersonTable::OrderName;
    // Only the address is kept, so gridColumns() has to return a reference to a list that outlives
    // the dialog.
    s.columns = &PriSeekLogic::gridColumns();
    s.steps = &PriSeekLogic::steps;
    s.codeSearch = &PriSeekLogic::codeSearch;
    s.productItem = PriSeekLogic::ProductNumber;
    return s;
}

} // namespace

TFormPriSeek::TFormPriSeek(QWidget *parent)
    : CustomerSeek(priSeekSetup(), parent)
{
}

void TFormPriSeek::takeRow(dq::xbase::Dataset &t)
{
    RecNo = t.recNo();
    Code = t.field(QStringLiteral("DQM05"));
    Name = t.field(QStringLiteral("DQM01"));
    Info = t.field(QStringLiteral("DQM02"));
    // Only a stored "2" selects the home columns (DQM31 to DQM35). Any other value, blank
    // included, selects the work columns.
    const bool home = t.field(QStringLiteral("DQM39")) == QLatin1String("2");
    Phone = t.field(home ? QStringLiteral("DQM34") : QStringLiteral("DQM27"));
    Fax = t.field(home ? QStringLiteral("DQM35") : QStringLiteral("DQM28"));
    ZipCode = t.field(home ? QStringLiteral("DQM31") : QStringLiteral("DQM21"));
    Addr1 = t.field(home ? QStringLiteral("DQM32") : QStringLiteral("DQM22"));
    Addr2 = t.field(home ? QStringLiteral("DQM33") : QStringLiteral("DQM23"));
    Mobile = t.field(QStringLiteral("DQM12"));
}
