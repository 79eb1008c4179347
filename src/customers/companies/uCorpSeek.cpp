/*
 * Configures the general CustomerSeek window for companies and copies the chosen row out of its
 * data set. The constructor hands the base a filled CustomerSeekSetup, which supplies the texts,
 * the table opener, the two sort orders and the search functions of CorpSeekLogic. takeRow then
 * moves the chosen company into the Found fields, which the caller reads afterwards.
 */
#include "customers/companies/uCorpSeek.h"

#include "customers/companies/CompanyTable.h"
#include "customers/companies/CorpSeekLogic.h"
#include "Dataset.h"
#include "uLibDQ.h"

namespace {

CustomerSeekSetup corpSeekSetup()
{
    CustomerSeekSetup s;
    s.form.objectName = QStringLiteral("FormCorpSeek");
    s.form.key = QStringLiteral("CorpSeek");
    s.form.kinds = {QStringLiteral("1.업체명+대표자+담당자+전화번호+/관리번호 ( 2,3,4번 연속검색 )"),
               QStringLiteral("2.사업부주소+본사주소"), QStringLiteral("3.기타사항")};
    s.sortText = QStringLiteral("관리번호순이 아닌 업체명순으로 정렬합니다.");
    s.blankText = QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
    s.form.left = 30;
    s.open = &OpenTableDQC;
    s.orderCode = CompanyTable::OrderCode;
    s.orderName = CompanyTable::OrderName;
    // The setup keeps a pointer to the column list, not a copy, so the list has to outlive the
    // window.
    s.columns = &CorpSeekLogic::gridColumns();
    s.steps = &CorpSeekLogic::steps;
    s.codeSearch = &CorpSeekLogic::codeSearch;
    return s;
}

} // namespace

TFormCorpSeek::TFormCorpSeek(QWidget *parent)
    : CustomerSeek(corpSeekSetup(), parent)
{
}

void TFormCorpSeek::takeRow(dq::xbase::Dataset &t)
{
    FoundRecNo = t.recNo();
    // Taken without trimming, unlike the names below, so any padding of the stored number is kept.
    FoundCode = t.field(QStringLiteral("DQM05"));
    FoundName = t.field(QStringLiteral("DQM01")).trimmed();
    FoundRep = t.field(QStringLiteral("DQC08")).trimmed();
    FoundContact = t.field(QStringLiteral("DQC18")).trimmed();
    FoundMobile = t.field(QStringLiteral("DQM12")).trimmed();
    FoundMobile2 = t.field(QStringLiteral("DQM13"));
    FoundEmail = t.field(QStringLiteral("DQM18"));
    // One flag picks all five values, so address and telephones come from the same place. With "2"
    // the postal code is DQM31 and the telephone DQM34; with any other value, an empty one
    // included, they are DQM21 and DQM27.
    const bool head = t.field(QStringLiteral("DQM39")) == QLatin1String("2");
    FoundZip = t.field(head ? QStringLiteral("DQM31") : QStringLiteral("DQM21"));
    FoundAddr1 = t.field(head ? QStringLiteral("DQM32") : QStringLiteral("DQM22")).trimmed();
    FoundAddr2 = t.field(head ? QStringLiteral("DQM33") : QStringLiteral("DQM23")).trimmed();
    FoundTel = t.field(head ? QStringLiteral("DQM34") : QStringLiteral("DQM27"));
    FoundFax = t.field(head ? QStringLiteral("DQM35") : QStringLiteral("DQM28"));
}
