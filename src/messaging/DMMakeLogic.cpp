/*
 * Supplies the rules behind a list of customer anniversaries: which rows it shows, how columns are
 * named, searched and sorted, and which report prints it. recalculate() is the part that writes:
 * it walks the anniversary table, works out the dates of one year and copies the customer's
 * current details into each row. The filters then work on those stored copies, so the list is as
 * fresh as the last run. Dialog choices are kept between sessions in two INI files.
 */
#include "DMMakeLogic.h"

#include "customers/ledgers/PriRepLogic.h"

#include "DMYearlyDates.h"
#include "Dataset.h"
#include "IniFile.h"
#include "customers/persons/uLibDQPrt.h"
#include "xModule.h"

using dq::xbase::Condition;
using dq::xbase::Field;

namespace {

// Loading and saving share these section names; after a change here, values already stored are no
// longer found and the defaults return.
const QString kRangeSection = QStringLiteral("DMMAKE");
const QString kPrintSection = QStringLiteral("DMMakePSet");

// Range and print settings sit in separate files, and each call opens its file anew, so no IniFile
// object is shared between load and save.
dq::IniFile rangeIni() { return dq::IniFile(xProgramLogPath(QStringLiteral("DQDMMAKE.INI"))); }
dq::IniFile printIni() { return dq::IniFile(xProgramLogPath(QStringLiteral("DMMakePSet.INI"))); }

} // namespace

const QString DMMakeLogic::kCaption = QStringLiteral(" 기념일현황/양력일기준");
const QString DMMakeLogic::kHint = QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다");

DMMakeRange DMMakeRange::load(const QDate &today)
{
    // The default range is the month of today, built as text. The upper end is .31 in every month:
    // 2024.02.31 is no real day, yet as text it sorts after 2024.02.29 and so covers all of
    // February.
    const QString month = today.toString(QStringLiteral("yyyy.MM"));
    const dq::IniFile ini = rangeIni();
    DMMakeRange r;
    r.FromDate = ini.readString(kRangeSection, QStringLiteral("FROMDATE"), month + QStringLiteral(".01"));
    r.ToDate = ini.readString(kRangeSection, QStringLiteral("TODATE"), month + QStringLiteral(".31"));
    r.Description = ini.readString(kRangeSection, QStringLiteral("DESC"), QStringLiteral("_"));
    // The file's default "_" is an empty box of the range dialog, not a description: taken
    // as text it would narrow the list to nothing.
    if (r.Description.trimmed() == QLatin1String("_"))
        r.Description.clear();
    r.Classification = ini.readString(kRangeSection, QStringLiteral("BUNRU"), QString());
    return r;
}

bool DMMakeRange::save() const
{
    dq::IniFile ini = rangeIni();
    // The chain stops at the first write that fails; values before it are already stored, those
    // after it keep their old content.
    return ini.writeString(kRangeSection, QStringLiteral("FROMDATE"), FromDate)
           && ini.writeString(kRangeSection, QStringLiteral("TODATE"), ToDate)
           && ini.writeString(kRangeSection, QStringLiteral("DESC"), Description)
           && ini.writeString(kRangeSection, QStringLiteral("BUNRU"), Classification);
}

Condition DMMakeLogic::baseFilter()
{
    // Both tests compare text. A blank key does not exceed ten spaces, and a blank date sorts
    // below 1900.00.00, while 1900.01.01 is already above it.
    return Field(QStringLiteral("DQMS01")).greaterThan(QString(10, QLatin1Char(' ')))
           && Field(QStringLiteral("DQMS02")).greaterThan(QStringLiteral("1900.00.00"));
}

Condition DMMakeLogic::rangeFilter(const DMMakeRange &range)
{
    // Description and classification narrow the list only when filled in, and match from the start
    // of the field. The date range applies in every case.
    Condition c = baseFilter();
    if (!range.Description.trimmed().isEmpty())
        c = c && Field(QStringLiteral("DQMS04")).startsWith(range.Description.trimmed());
    if (!range.Classification.trimmed().isEmpty())
        c = c && Field(QStringLiteral("DQDM12")).startsWith(range.Classification.trimmed());
    // The date tested is the solar date that recalculate() stored, not the anniversary as entered
    // in DQMS02, so the rows found depend on the year of the last run.
    return c && Field(QStringLiteral("DQDM05")).between(range.FromDate, range.ToDate);
}

QString DMMakeLogic::rangeTitle(const DMMakeRange &range)
{
    // Gives for example "2024.05.01~2024.05.31", followed by " / " and the description if there is
    // one. The classification narrows the list too but is not shown here.
    QString t = range.FromDate + QStringLiteral("~") + range.ToDate;
    if (!range.Description.trimmed().isEmpty())
        t += QStringLiteral(" / ") + range.Description.trimmed();
    return t;
}

// The three calculated columns read as the personal ledger's do.
QString DMMakeLogic::markText(const QString &value, const QString &mark) { return PriRepLogic::markText(value, mark); }

QString DMMakeLogic::mailingText(const QString &value) { return PriRepLogic::mailingText(value); }

QString DMMakeLogic::smsText(const QString &value) { return PriRepLogic::smsText(value); }

const QStringList &DMMakeLogic::gridFields()
{
    // Built on the first call and handed out by reference afterwards, like the other lists here.
    static const QStringList fields = {"DQDM99", "DQDM39", "DQDM49", "DQMS00", "DQMS06", "DQDM02", "DQMS02",
                                       "DQMS03", "DQMS05", "DQMS04", "DQMS08", "DQDM04", "DQDM05", "DQDM06",
                                       "DQDM12", "DQDM11", "DQDM08", "DQDM09", "DQDM31", "DQDM32", "DQDM33",
                                       "DQDM21", "DQDM22", "DQDM23", "DQDM24", "DQDM25", "DQDM26"};
    return fields;
}

const QList<std::pair<QString, QString>> &DMMakeLogic::excelPairs()
{
    // These headings are independent of caption(): DQDM04 has a different one in each place, so a
    // renamed column may need a change in both. The mark columns DQDM99, DQDM39 and DQDM49 are not
    // exported.
    static const QList<std::pair<QString, QString>> pairs = {
        {"DQMS00", QStringLiteral("고객번호")},   {"DQMS06", QStringLiteral("고객정보")},   {"DQDM02", QStringLiteral("性")},
        {"DQMS08", QStringLiteral("참고사항")},   {"DQDM04", QStringLiteral("비고")},       {"DQDM05", QStringLiteral("양력일자")},
        {"DQDM06", QStringLiteral("음력일자")},   {"DQMS03", QStringLiteral("음")},         {"DQDM12", QStringLiteral("고객분류")},
        {"DQDM11", QStringLiteral("휴대폰번호")}, {"DQDM08", QStringLiteral("전화번호#1")}, {"DQDM09", QStringLiteral("전화번호#2")},
        {"DQDM21", QStringLiteral("직장우편")},   {"DQDM22", QStringLiteral("직장주소(1)")}, {"DQDM23", QStringLiteral("직장주소(2)")},
        {"DQDM24", QStringLiteral("직장상호")},   {"DQDM25", QStringLiteral("직장부서")},   {"DQDM26", QStringLiteral("직장직책")},
        {"DQDM31", QStringLiteral("자택우편")},   {"DQDM32", QStringLiteral("자택주소(1)")}, {"DQDM33", QStringLiteral("자택주소(2)")},
    };
    return pairs;
}

QString DMMakeLogic::caption(const QString &field)
{
    static const QMap<QString, QString> captions = {
        {"DQDM99", QStringLiteral("선택")},     {"DQDM39", QStringLiteral("우편")},     {"DQDM49", QStringLiteral("문자")},
        {"DQMS00", QStringLiteral("고객번호")}, {"DQMS06", QStringLiteral("고객정보")}, {"DQDM02", QStringLiteral("性")},
        {"DQMS02", QStringLiteral("기념일자")}, {"DQMS03", QStringLiteral("음")},       {"DQMS05", QStringLiteral("매년")},
        {"DQMS04", QStringLiteral("기념내용")}, {"DQMS08", QStringLiteral("참고사항")}, {"DQDM04", QStringLiteral("나이")},
        {"DQDM05", QStringLiteral("양력일자")}, {"DQDM06", QStringLiteral("음력일자")}, {"DQDM12", QStringLiteral("고객분류")},
        {"DQDM11", QStringLiteral("휴대폰번호")}, {"DQDM08", QStringLiteral("전화번호#1")}, {"DQDM09", QStringLiteral("전화번호#2")},
        {"DQDM31", QStringLiteral("자택우편")}, {"DQDM32", QStringLiteral("자택주소(1)")}, {"DQDM33", QStringLiteral("자택주소(2)")},
        {"DQDM21", QStringLiteral("직장우편")}, {"DQDM22", QStringLiteral("직장주소(1)")}, {"DQDM23", QStringLiteral("직장주소(2)")},
        {"DQDM24", QStringLiteral("직장상호")}, {"DQDM25", QStringLiteral("직장부서")}, {"DQDM26", QStringLiteral("직장직책")},
    };
    // A field without an entry is shown under its own name.
    return captions.value(field, field);
}

QString DMMakeLogic::recalcQuestion(int year)
{
    // The text names the year, so the user's consent holds only if the same year is then passed to
    // recalculate().
    return QStringLiteral("올해(") + QString::number(year) + QStringLiteral(")를 기준으로 생년월일을 다시 계산합니다.")
           + QStringLiteral("\r") + QStringLiteral("음력생일의 경우 매년 양력일자가 달라지므로 이 작업을 년초에 반드시 한번 하셔야 합니다")
           + QStringLiteral("\r\r") + QStringLiteral("작업을 진행하겠습니까 ?");
}

// Returns the number of rows written, 0 for an empty list, or -1 after a failure, with the reason
// in error unless that is null. A failure ends the run at that row and does not undo the rows
// before it. The base filter is still set on dqms afterwards, so a caller wanting another
// selection must set it again.
int DMMakeLogic::recalculate(dq::xbase::Dataset &dqms, dq::xbase::Dataset &dqm, int year, const ReadProc &read,
                             const std::function<void(int, int)> &progress, QString *error)
{
    // Only the rows the list lets through: a row without a customer key or a real date
    // belongs to nobody, and writing this year's dates into it would list it.
    if (!dqms.setCondition(baseFilter())) {
        if (error)
            *error = dqms.lastError().userMessage();
        return -1;
    }
    const int total = dqms.queryCount();
    int written = 0, n = 0;
    // The filter tests DQMS01 and DQMS02, and the loop writes neither, so saving a row cannot drop
    // it from the set being walked.
    for (bool more = dqms.first(); more && !dqms.eof() && dqms.recNo() != 0; more = dqms.next()) {
        ++n;
        const QString key = dqms.field(QStringLiteral("DQMS01"));
        // The key is one letter for the kind followed by a code of up to ten characters:
        // "M0000000123" splits into "M" and "0000000123".
        const QString kind = key.left(1);
        const QString code = key.mid(1, 10);
        const QString date = dqms.field(QStringLiteral("DQMS02"));
        // Only "N" in DQMS05 sets the third argument; a blank or any other value leaves it false.
        const DMYearlyDates d = dmYearlyDates(date, dqms.field(QStringLiteral("DQMS03")),
                                              dqms.field(QStringLiteral("DQMS05")).trimmed() == QLatin1String("N"), year);
        // Only a person's copy comes from DQM.DBF; a company's code there is somebody else.
        const bool person = kind == QLatin1String("M");
        // A fresh record for each row keeps one customer's details from carrying over into the
        // next.
        aDMRecord rec;
        if (person && read)
            read(dqm, code, rec);
        // The customer is read before the lock is taken, so the row is held only while its fields
        // are written.
        if (!dqms.lockRecord()) {
            if (error)
                *error = QStringLiteral("기념일 자료를 잠글 수 없습니다 : ") + dqms.lastError().userMessage();
            return -1;
        }
        // These five are written for every kind of customer.
        QList<std::pair<const char *, QString>> values = {
            {"DQMS00", code}, {"DQDM05", d.solar}, {"DQDM06", d.lunar}, {"DQDM04", d.age}, {"DQDM13", kind}};
        // For other kinds these columns are not touched and keep what they hold.
        if (person)
            values += {{"DQMS06", rec.Name},      {"DQDM02", rec.Sex},       {"DQDM08", rec.WorkTel},
                       {"DQDM09", rec.HomeTel},   {"DQDM11", rec.Mobile},    {"DQDM12", rec.Category},
                       {"DQDM21", rec.WorkZip},   {"DQDM22", rec.WorkAddr1}, {"DQDM23", rec.WorkAddr2},
                       {"DQDM24", rec.Company},   {"DQDM25", rec.Department}, {"DQDM26", rec.Title},
                       {"DQDM31", rec.HomeZip},   {"DQDM32", rec.HomeAddr1}, {"DQDM33", rec.HomeAddr2},
                       {"DQDM39", rec.AddressChoice}, {"DQDM49", rec.SmsFlag}};
        bool ok = true;
        // A column the table does not have is skipped and does not count as an error. setField()
        // stands before && so that one failed field does not keep the rest from being tried.
        for (const auto &[f, v] : values)
            if (dqms.fieldIndex(QString::fromLatin1(f)) >= 0)
                ok = dqms.setField(QString::fromLatin1(f), v) && ok;
        // Unlocking also comes first in its expression: it must run after a failed write too, or
        // the row would stay locked.
        ok = dqms.unlockRecord() && ok;
        if (!ok) {
            if (error)
                *error = QStringLiteral("기념일 자료를 저장할 수 없습니다 : ") + dqms.lastError().userMessage();
            return -1;
        }
        ++written;
        if (progress)
            progress(n, total);
    }
    // Reached only when every row went through; the early returns above leave without this call.
    dqms.commit();
    return written;
}

// Ten places is the width of the code that recalculate() cuts from the key and stores in DQMS00.
QString DMMakeLogic::seekKey(const QString &text) { return xPadLeft(text.trimmed(), 10); }

// Items 3 and 4 sort by the same field that seekFilter() searches. Item 1 has an order of its own
// but no case there, where it would fall to the search in DQMS06.
QString DMMakeLogic::seekOrder(int item)
{
    switch (item) {
    case 1: return QStringLiteral("DQMS00");
    case 3: return QStringLiteral("DQMS08");
    case 4: return QStringLiteral("DQDM05");
    default: return QStringLiteral("DQMS06");
    }
}

Condition DMMakeLogic::seekFilter(int item, const QString &text)
{
    const QString t = text.trimmed();
    switch (item) {
    // Remarks and customer details match anywhere in the text, whereas a date matches from its
    // start: "2024.05" finds all of May 2024.
    case 3: return Field(QStringLiteral("DQMS08")).contains(t);
    case 4: return Field(QStringLiteral("DQDM05")).startsWith(t);
    default: return Field(QStringLiteral("DQMS06")).contains(t);
    }
}

const QStringList &DMMakeLogic::sortItems()
{
    static const QStringList items = {QStringLiteral("1.관리번호순"), QStringLiteral("2.기념일자순"), QStringLiteral("3.고객성명순"),
                                      QStringLiteral("4.기념내용순"), QStringLiteral("5.참고사항순"), QStringLiteral("6.고객분류순"),
                                      QStringLiteral("7.양력일자순")};
    return items;
}

DMMakePrintSettings DMMakePrintSettings::load(const QString &defaultTitle)
{
    const dq::IniFile ini = printIni();
    DMMakePrintSettings s;
    s.Form = ini.readString(kPrintSection, QStringLiteral("RFORM"), QStringLiteral("0"));
    s.TitleOK = ini.readString(kPrintSection, QStringLiteral("RTITLEOK"), QStringLiteral("N"));
    // A title never saved falls back to the caller's, while the other settings have fixed
    // defaults.
    s.Title = ini.readString(kPrintSection, QStringLiteral("RTITLE"), defaultTitle);
    s.NoScope = ini.readString(kPrintSection, QStringLiteral("RNOSCOPE"), QStringLiteral("N"));
    s.NoLine = ini.readString(kPrintSection, QStringLiteral("RNOLINE"), QStringLiteral("N"));
    return s;
}

bool DMMakePrintSettings::save() const
{
    dq::IniFile ini = printIni();
    // As with the range, the first failed write ends the chain and leaves the earlier values
    // stored.
    return ini.writeString(kPrintSection, QStringLiteral("RFORM"), Form)
           && ini.writeString(kPrintSection, QStringLiteral("RTITLEOK"), TitleOK)
           && ini.writeString(kPrintSection, QStringLiteral("RTITLE"), Title)
           && ini.writeString(kPrintSection, QStringLiteral("RNOSCOPE"), NoScope)
           && ini.writeString(kPrintSection, QStringLiteral("RNOLINE"), NoLine);
}

QString DMMakePrintSettings::reportName() const
{
    // Only "1" selects DQPRT#04; the default "0", a blank or an unknown value all give DQPRT#05.
    return Form.trimmed() == QLatin1String("1") ? QStringLiteral("DQPRT#04") : QStringLiteral("DQPRT#05");
}
