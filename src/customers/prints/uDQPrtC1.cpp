/*
 * Supplies the layout and row fields of form C1, and also the field builder that form C2 reuses.
 * Run passes both to CustomerListPrint, which calls rowFields with the data set and a running
 * number. A change in formFields or layout therefore reaches both forms.
 */
#include "customers/prints/uDQPrtC1.h"

#include "Dataset.h"

CustomerListLayout TDQPrtC1::layout()
{
    CustomerListLayout l;
    l.reportName = QStringLiteral("DQPRT#C1");
    l.lines = 19;
    l.headLast = 10, l.separator = 11, l.recordFirst = 12, l.recordLast = 16, l.footLines = {17, 18};
    l.titleLine = 1, l.titleTrim = 4;
    return l;
}

TPrtFields TDQPrtC1::rowFields(dq::xbase::Dataset &t, int seq)
{
    return formFields(t, seq, 1);
}

TPrtFields TDQPrtC1::formFields(dq::xbase::Dataset &t, int seq, int form)
{
    auto f = [&t](const char *c) { return t.field(QString::fromLatin1(c)); };
    TPrtFields r;
    r << CustomerListPrint::seqField(seq);
    r << TPrtField{".DQM05", f("DQM05").trimmed(), form == 1 ? "업체번호" : "관리번호"};
    // Each pair is a column and its label; the template token is the column name with a dot in
    // front, so DQM07 becomes .DQM07. Values go in untrimmed.
    const char *const plain[][2] = {
        {"DQM07", "구분일자"}, {"DQM01", "업체명"}, {"DQC08", "대표자명"}, {"DQC06", "구분코드"},
        {"DQC18", "담당자명"}, {"DQC19", "담당직책"}, {"DQC09", "개업일자"}, {"DQC12", "년매출액"},
        {"DQC13", "종업원수"}, {"DQM21", "사업부:우편번호"}, {"DQM22", "사업부:시,구,동"},
        {"DQM23", "사업부:번지,호"}, {"DQM27", "사업부:전화번호"}, {"DQM28", "사업부:팩스번호"},
        {"DQM31", "본  사:우편번호"}, {"DQM32", "본  사:시,구,동"}};
    for (const auto &p : plain)
        r << TPrtField{QLatin1Char('.') + QString::fromLatin1(p[0]), f(p[0]), QString::fromUtf8(p[1])};
    // Only this token is cut to 40; .ADDR2_ below reads DQM33 again and uses its full text.
    r << TPrtField{".DQM33", CustomerListPrint::cut(f("DQM33"), 40), "본  사:번지,호"};
    r << TPrtField{".DQM34", f("DQM34"), "본  사:전화번호"} << TPrtField{".DQM35", f("DQM35"), "본  사:팩스번호"};
    r << TPrtField{".DQM04", f("DQM04"), "분류"} << TPrtField{".DQC41", f("DQC41"), "기타(1)"};
    // The labels stay in place while the columns swap: 기타(2) shows DQC43 in form 1 and DQC42 in
    // form 2, and 기타(3) shows the other one. Each token follows its column, not its label.
    const char *other2 = form == 1 ? "DQC43" : "DQC42";
    const char *other3 = form == 1 ? "DQC42" : "DQC43";
    r << TPrtField{QStringLiteral(".") + QLatin1String(other2), f(other2), "기타(2)"}
      << TPrtField{QStringLiteral(".") + QLatin1String(other3), f(other3), "기타(3)"};
    r << TPrtField{".DQC44", f("DQC44"), "기타(4)"};
    r << TPrtField{".DQM12", f("DQM12"), "휴대폰#1"} << TPrtField{".DQM13", f("DQM13"), "휴대폰#2"};
    r << TPrtField{".ADDR1_", f("DQM21") + QLatin1Char(' ') + f("DQM22").trimmed() + QLatin1Char(' ') + f("DQM23").trimmed(),
                   "사업부주소"};
    r << TPrtField{".ADDR2_", f("DQM31") + QLatin1Char(' ') + f("DQM32").trimmed() + QLatin1Char(' ') + f("DQM33").trimmed(),
                   "본사주소"};
    // These two tokens exist in form 2 only, so a form 1 row gives a template nothing to fill them
    // with.
    if (form == 2)
        r << TPrtField{".DQM18", f("DQM18"), "E-Mail"} << TPrtField{".DQM40", f("DQM40"), "HomePage"};
    return r;
}

bool TDQPrtC1::Run(const QString &title)
{
    CustomerListPrint print;
    print.Table = Table;
    print.RangeFree = RangeFree;
    print.FromStart = FromStart;
    return print.Run(title, layout(), &TDQPrtC1::rowFields);
}
