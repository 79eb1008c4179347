/*
 * Describes the customer list to CustomerListPrint, which does the printing. layout translates a
 * layout number into a template name and the roles of its lines, and rowFields turns the current
 * row into tokens. Run passes both on together with the table and the range flags. PrintPriLedger
 * is the entry for the personal ledger and takes the layout number from the stored choice.
 */
#include "customers/prints/uDQPrt3G.h"

#include "customers/ledgers/uPriRepForm.h"
#include "xModule.h"

#include "Dataset.h"

CustomerListLayout TDQPrt3G::layout(int number)
{
    CustomerListLayout l;
    // Numbers outside 0 to 4 end up as 5, so -1 and 7 both select DQPRT#G5.
    const int n = number >= 0 && number <= 4 ? number : 5;
    l.reportName = QStringLiteral("DQPRT#G%1").arg(n);
    l.lines = 19;
    switch (n) {
    case 2:
        l.headLast = 3, l.separator = 0, l.recordFirst = 4, l.recordLast = 9, l.footLines = {10, 11};
        break;
    case 4:
        l.headLast = 6, l.separator = 7, l.recordFirst = 8, l.recordLast = 9, l.footLines = {10, 11};
        break;
    case 5:
        l.headLast = 8, l.separator = 9, l.recordFirst = 10, l.recordLast = 12, l.footLines = {13, 14};
        break;
    // Shared by layouts 0, 1 and 3, which differ only in the template name.
    default:
        l.headLast = 10, l.separator = 11, l.recordFirst = 12, l.recordLast = 16, l.footLines = {17, 18};
        break;
    }
    l.titleLine = 4;
    return l;
}

TPrtFields TDQPrt3G::rowFields(dq::xbase::Dataset &t, int seq)
{
    auto f = [&t](const char *c) { return t.field(QString::fromLatin1(c)); };
    // The blank is added even when a part is empty: "A" with no second part gives "A ", and two
    // empty parts give a single blank.
    const QString work = f("DQM22").trimmed() + QLatin1Char(' ') + f("DQM23").trimmed();
    const QString home = f("DQM32").trimmed() + QLatin1Char(' ') + f("DQM33").trimmed();
    TPrtFields r;
    r << CustomerListPrint::seqField(seq);
    // .DQM01 is the beginning of this token's name, and the longer token is listed first;
    // .DQM21_70 and .DQM31_70 keep the same order.
    r << TPrtField{".DQM01_10", CustomerListPrint::cut(f("DQM01"), 10), "성명"};
    // Each pair is a field name and its label. The token is the field name with a dot in front,
    // and the value is passed on unchanged.
    const char *const plain[][2] = {
        {"DQM01", "성명"},         {"DQM02", "영문성명"},     {"DQM03", "성별"},       {"DQM04", "분류"},
        {"DQM05", "관리번호"},     {"DQM07", "구분일자"},     {"DQM08", "제품번호"},   {"DQM09", "직업"},
        {"DQM12", "담당자휴대폰"}, {"DQM13", "대표자휴대폰"}, {"DQM14", "음성"},       {"DQM18", "E-Mail"},
        {"DQM19", "회원번호"},     {"DQM20", "자격증번호"},   {"DQM22", "직장(시,구,동)"}, {"DQM23", "직장(번지,호)"},
        {"DQM24", "직장상호"},     {"DQM25", "직장부서"},     {"DQM26", "직장직책"},   {"DQM27", "직장전화"},
        {"DQM28", "직장팩스"},     {"DQM32", "자택(시,구,동)"}, {"DQM34", "자택전화"}, {"DQM35", "자택팩스"},
        {"DQM39", "D.M발송"},      {"DQM40", "HomePage"},     {"DQM10", "기타(1)"},    {"DQM11", "기타(2)"},
        {"DQM15", "기타(3)"},      {"DQM16", "기타(4)"},      {"DQM41", "기타(5)"},    {"DQM42", "기타(6)"},
        {"DQM43", "기타(7)"},      {"DQM44", "기타(8)"}};
    for (const auto &p : plain)
        r << TPrtField{QLatin1Char('.') + QString::fromLatin1(p[0]), f(p[0]), QString::fromUtf8(p[1])};
    r << TPrtField{".DQM06", f("DQM06").trimmed(), "구분코드"};
    r << TPrtField{".DQM21_70", CustomerListPrint::cut(work, 70), QString()};
    r << TPrtField{".DQM21", work, "직장주소"};
    r << TPrtField{".DQM31_70", CustomerListPrint::cut(home, 70), "자택우편"};
    r << TPrtField{".DQM31", home, "자택우편"};
    // Only this separate token is cut to 40; .DQM31 above contains the trimmed field uncut.
    r << TPrtField{".DQM33", CustomerListPrint::cut(f("DQM33"), 40), "자택(번지,호)"};
    return r;
}

bool TDQPrt3G::Run(const QString &title)
{
    CustomerListPrint print;
    print.Table = Table;
    print.RangeFree = RangeFree;
    print.FromStart = FromStart;
    return print.Run(title, layout(Layout), &TDQPrt3G::rowFields);
}

bool PrintPriLedger(bool RangeFree, bool FromStart, dq::xbase::Dataset *Table)
{
    if (!Table || !Table->isOpen())
        return false;
    TDQPrt3G report;
    report.Table = Table;
    report.RangeFree = RangeFree;
    report.FromStart = FromStart;
    // A stored number outside 0 to 4 needs no check here, since layout() turns it into 5.
    report.Layout = xStrToInt(TFormPriRepForm::LoadChoice());
    return report.Run(QStringLiteral("개인관리대장"));
}
