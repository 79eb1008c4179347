// Made-up customers for a first look at the programs: persons with families, companies with
// employees, their audit rows and memo files, and customary values for the pickers. All of it
// follows from the seed, so two runs with one seed give the same folder.
#include "DataFolderSetup.h"

#include "Cp949.h"
#include "Dataset.h"
#include "WinPath.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <random>

using dq::xbase::Dataset;

namespace dq {

namespace {

const QStringList kSurnames = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오", "서", "신", "권", "황", "안", "송", "류", "홍"};
const QStringList kGivenFirst = {"민", "서", "지", "현", "수", "영", "준", "예", "도", "하", "은", "주", "성", "혜", "승", "유", "재", "동", "경", "태"};
const QStringList kGivenSecond = {"준", "연", "우", "아", "호", "진", "희", "원", "빈", "윤", "석", "미", "훈", "정", "서", "민", "혁", "숙", "철", "은"};
const QStringList kCompanyHeads = {"한빛", "대성", "미래", "서울", "동방", "새한", "우리", "태양", "푸른", "청솔", "금강", "백두", "한라", "하나", "신성", "삼원", "동양", "제일", "현대", "나라"};
const QStringList kCompanyKinds = {"상사", "산업", "전자", "건설", "물산", "유통", "기획", "식품", "정밀", "테크", "무역", "디자인", "약품", "컴퓨터", "인쇄"};
const QStringList kCategories = {"일반", "VIP", "거래처", "지인", "관리", "신규"};
const QStringList kTitles = {"사원", "주임", "대리", "과장", "차장", "부장", "이사", "대표"};
const QStringList kDepartments = {"총무부", "영업부", "관리부", "기술부", "생산부", "구매부", "경리부"};
const QStringList kRelations = {"배우자", "아들", "딸", "부친", "모친", "형제"};
const QStringList kAnniversaryKinds = {"생일", "결혼기념일", "창립기념일", "회갑"};
const QStringList kTransactions = {"물품 판매", "수리비", "설치비", "부품 구입", "정기 점검"};

struct Place {
    const char *zip;
    const char *line1;
    const char *road;
    const char *area; // telephone area code
};
const Place kPlaces[] = {
    {"135-080", "서울특별시 강남구 역삼동", "테헤란로", "02"},
    {"121-250", "서울특별시 마포구 연남동", "동교로", "02"},
    {"137-070", "서울특별시 서초구 서초동", "서초대로", "02"},
    {"463-400", "경기도 성남시 분당구 정자동", "정자일로", "031"},
    {"442-190", "경기도 수원시 팔달구 인계동", "권광로", "031"},
    {"612-020", "부산광역시 해운대구 우동", "해운대로", "051"},
    {"700-442", "대구광역시 중구 동인동", "국채보상로", "053"},
    {"405-220", "인천광역시 남동구 구월동", "인하로", "032"},
    {"502-260", "광주광역시 서구 치평동", "상무대로", "062"},
    {"302-120", "대전광역시 서구 둔산동", "대덕대로", "042"},
    {"690-030", "제주특별자치도 제주시 연동", "신대로", "064"},
    {"641-010", "경상남도 창원시 의창구 용호동", "중앙대로", "055"},
};

class Generator {
public:
    explicit Generator(quint32 seed) : engine_(seed) {}

    // 0 .. n-1 from the raw engine output: the same on every platform.
    int below(int n) { return n <= 0 ? 0 : int(engine_() % quint32(n)); }
    const QString &pick(const QStringList &list) { return list[below(int(list.size()))]; }
    QString digits(int count)
    {
        QString s;
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + below(10));
        return s;
    }

    QString personName() { return pick(kSurnames) + pick(kGivenFirst) + pick(kGivenSecond); }
    QString companyName() { return QStringLiteral("(주)") + pick(kCompanyHeads) + pick(kCompanyKinds); }
    QString mobile() { return QStringLiteral("010-%1-%2").arg(digits(4), digits(4)); }
    QString phone(const Place &p) { return QStringLiteral("%1-%2-%3").arg(QLatin1String(p.area), digits(3), digits(4)); }
    const Place &place() { return kPlaces[below(int(std::size(kPlaces)))]; }
    QString street(const Place &p) { return QStringLiteral("%1 %2").arg(QString::fromUtf8(p.road)).arg(1 + below(400)); }
    QDate dateBetween(const QDate &from, int days) { return from.addDays(below(days)); }

private:
    std::mt19937 engine_;
};

QString code(int n) { return QStringLiteral("%1").arg(n, 10); }

// Search columns hold their parts run together, without blanks and dashes, cut on a
// character boundary.
QString searchText(const QStringList &parts, int width, bool upper = false)
{
    QString s = parts.join(QString());
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('-'));
    if (upper)
        s = s.toUpper();
    return dq::cp949::leftBytes(s, width);
}

// One row through the usual steps: append (locked), set, unlock, commit.
class RowWriter {
public:
    RowWriter(Dataset &table, QStringList &errors) : table_(table), errors_(errors) {}
    bool write(const QList<QPair<QString, QString>> &values)
    {
        bool ok = table_.appendBlank();
        for (const auto &v : values)
            ok = ok && table_.setField(v.first, v.second);
        ok = ok && table_.unlockRecord() && table_.commit();
        if (!ok && errors_.size() < 20)
            errors_ << QFileInfo(table_.tableName()).fileName() + QStringLiteral(": ") + table_.errorText().replace(QLatin1Char('\r'), QLatin1Char(' '));
        return ok;
    }

private:
    Dataset &table_;
    QStringList &errors_;
};

bool open(const char *opener, const QString &folder, Dataset &table, QStringList &errors)
{
    const TOpenTableProc proc = openerByName(QString::fromLatin1(opener));
    if (proc && proc(folder, table, false, false))
        return true;
    errors << QString::fromLatin1(opener) + QStringLiteral(": ") + xOpenTableMessage(table);
    return false;
}

bool writeMemo(const QString &folder, const QString &name, const QString &text)
{
    QFile f(dq::winJoin(folder, QStringLiteral("MEMO\\") + name));
    const auto bytes = dq::cp949::tryEncode(text);
    return bytes && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(*bytes) == bytes->size();
}

void fillPickers(const QString &folder, QStringList &errors)
{
    Dataset with;
    with.setTableName(QStringLiteral("DQWITH.DBF"));
    if (!OpenTableNamed(folder, with, false, false)) {
        errors << QStringLiteral("DQWITH.DBF: ") + xOpenTableMessage(with);
        return;
    }
    const QList<QPair<QString, QStringList>> lists = {
        {"DQM04", kCategories}, {"DQM26", kTitles}, {"IP032", kRelations}, {"DQMS04", kAnniversaryKinds},
        {"DQLST03", kTransactions}, {"DQM62", {"소개", "인터넷", "전단지", "방문"}},
    };
    int rows = 0;
    for (const auto &l : lists)
        rows = qMax(rows, int(l.second.size()));
    RowWriter writer(with, errors);
    for (int r = 0; r < rows; ++r) {
        QList<QPair<QString, QString>> values;
        for (const auto &l : lists)
            if (r < l.second.size())
                values << qMakePair(l.first, l.second[r]);
        writer.write(values);
    }
}

} // namespace

SetupResult createDemoFolder(const QString &folder, const DemoOptions &options, const QString &templateFolder)
{
    SetupResult r = initDataFolder(folder, templateFolder);
    if (!r.ok())
        return r;

    Dataset persons, companies, members, family, anniversaries, ledger, events;
    if (!open("OpenTableDQM", folder, persons, r.errors) || !open("OpenTableDQC", folder, companies, r.errors)
        || !open("OpenTableDQCMEM", folder, members, r.errors) || !open("OpenTableDQFAM", folder, family, r.errors)
        || !open("OpenTableDQMS", folder, anniversaries, r.errors) || !open("OpenTableDQLST", folder, ledger, r.errors))
        return r;
    events.setTableName(QStringLiteral("DQEVENT.DBF"));
    if (!xEventOpen(folder, events, false, false)) {
        r.errors << QStringLiteral("DQEVENT.DBF: ") + xOpenTableMessage(events);
        return r;
    }
    if (persons.recordCount() > 0 || companies.recordCount() > 0) {
        r.errors << QStringLiteral("이미 고객 자료가 있는 폴더입니다: %1").arg(folder);
        return r;
    }

    Generator g(options.seed);
    const QDate start(2023, 1, 2);
    RowWriter person(persons, r.errors), company(companies, r.errors), member(members, r.errors),
        relative(family, r.errors), anniversary(anniversaries, r.errors), deal(ledger, r.errors),
        audit(events, r.errors);

    // Persons: the codes 1 .. persons.
    for (int i = 1; i <= options.persons && r.errors.size() < 20; ++i) {
        const QString name = g.personName();
        const QString c = code(i);
        const Place &home = g.place();
        const Place &work = g.place();
        const QString workplace = g.pick(kCompanyHeads) + g.pick(kCompanyKinds);
        const QString mobile = g.mobile(), homeTel = g.phone(home), workTel = g.phone(work);
        const QString category = g.pick(kCategories);
        const QString homeLine2 = g.street(home), workLine2 = g.street(work);
        const QDate written = g.dateBetween(start, 600);
        person.write({{"DQM01", name},
                      {"DQM03", g.below(2) ? QStringLiteral("남") : QStringLiteral("여")},
                      {"DQM04", category},
                      {"DQM05", c},
                      {"DQM07", xDateToText(written)},
                      {"DQM12", mobile},
                      {"DQM18", QStringLiteral("user%1@example.com").arg(i)},
                      {"DQM21", QLatin1String(work.zip)},
                      {"DQM22", QString::fromUtf8(work.line1)},
                      {"DQM23", workLine2},
                      {"DQM24", workplace},
                      {"DQM25", g.pick(kDepartments)},
                      {"DQM26", g.pick(kTitles)},
                      {"DQM27", workTel},
                      {"DQM31", QLatin1String(home.zip)},
                      {"DQM32", QString::fromUtf8(home.line1)},
                      {"DQM33", homeLine2},
                      {"DQM34", homeTel},
                      {"DQM39", QStringLiteral("2")},
                      {"DQM49", QStringLiteral("1")},
                      {"DQM65", searchText({name, category, workplace, mobile, homeTel, workTel}, 160)},
                      {"DQM66", searchText({QString::fromUtf8(work.line1), workLine2, QString::fromUtf8(home.line1), homeLine2}, 100, true)}});
        audit.write({{"DQEVENT01", xDateToText(written)}, {"DQEVENT02", QStringLiteral("%1:%2").arg(9 + g.below(9), 2, 10, QLatin1Char('0')).arg(g.below(60), 2, 10, QLatin1Char('0'))},
                     {"DQEVENT03", "DQM"}, {"DQEVENT04", "입력"}, {"DQEVENT05", c}, {"DQEVENT07", "ZORVIN"}});
        if (g.below(3) == 0) {
            const int members = 1 + g.below(3);
            for (int k = 0; k < members; ++k)
                relative.write({{"DQFAM01", QStringLiteral("M") + c},
                                {"DQFAM02", QString::number(k + 1)},
                                {"DQFAM03", g.pick(kRelations)},
                                {"DQFAM04", xDateToText(QDate(1950 + g.below(60), 1 + g.below(12), 1 + g.below(28)))},
                                {"DQFAM05", g.below(4) ? QStringLiteral("양") : QStringLiteral("음")},
                                {"DQFAM07", name.left(1) + g.pick(kGivenFirst) + g.pick(kGivenSecond)}});
        }
        if (g.below(4) == 0) {
            const QDate birthday(1960 + g.below(45), 1 + g.below(12), 1 + g.below(28));
            anniversary.write({{"DQMS00", c},
                               {"DQMS01", QStringLiteral("M") + c},
                               {"DQMS02", xDateToText(birthday)},
                               {"DQMS02M", birthday.toString(QStringLiteral("MM.dd"))},
                               {"DQMS03", QStringLiteral("양")},
                               {"DQMS04", kAnniversaryKinds[0]},
                               {"DQMS05", QStringLiteral("Y")},
                               {"DQMS06", name},
                               {"DQDM12", category},
                               {"DQDM13", QStringLiteral("M")}});
        }
        if (g.below(5) == 0) {
            const qint64 amount = (1 + g.below(200)) * 5000;
            const qint64 deposit = g.below(2) ? amount : 0;
            deal.write({{"DQLST01", c + QStringLiteral("M")},
                        {"DQLST02", xDateToText(g.dateBetween(written, 300))},
                        {"DQLST03", g.pick(kTransactions)},
                        {"DQLST04", QString::number(amount)},
                        {"DQLST05", QString::number(amount - deposit)},
                        {"DQLST06", QString::number(deposit)},
                        {"DQLST08", QStringLiteral("99:99")}});
        }
        if (i % 25 == 0)
            writeMemo(folder, QStringLiteral("DQM-%1.TXT").arg(i),
                      QStringLiteral("%1 고객 메모\r\n%2 에 처음 방문하였습니다.\r\n").arg(name, xDateToText(written)));
    }

    // Companies: codes 1 .. companies in their own table.
    for (int i = 1; i <= options.companies && r.errors.size() < 20; ++i) {
        const QString name = g.companyName();
        const QString c = code(i);
        const Place &site = g.place();
        const QString rep = g.personName(), contact = g.personName();
        const QString repMobile = g.mobile(), contactMobile = g.mobile(), tel = g.phone(site), fax = g.phone(site);
        const QString line2 = g.street(site);
        const QDate written = g.dateBetween(start, 600);
        const QString other1 = QStringLiteral("사업자 %1-%2-%3").arg(g.digits(3), g.digits(2), g.digits(5));
        company.write({{"DQM05", c},
                       {"DQM01", name},
                       {"DQM04", g.pick(kCategories)},
                       {"DQM07", xDateToText(written)},
                       {"DQC06", QStringLiteral("A%1").arg(g.below(10))},
                       {"DQC08", rep},
                       {"DQM13", repMobile},
                       {"DQC18", contact},
                       {"DQM12", contactMobile},
                       {"DQC19", g.pick(kTitles)},
                       {"DQM18", QStringLiteral("info%1@example.co.kr").arg(i)},
                       {"DQC41", other1},
                       {"DQM21", QLatin1String(site.zip)},
                       {"DQM22", QString::fromUtf8(site.line1)},
                       {"DQM23", line2},
                       {"DQM27", tel},
                       {"DQM28", fax},
                       {"DQM80", QStringLiteral("N")},
                       {"DQM39", QStringLiteral("1")},
                       {"DQM17", QLatin1String(site.zip)},
                       {"DQM49", QStringLiteral("1")},
                       {"DQM64", searchText({other1}, 100)},
                       {"DQM65", searchText({xDateToText(written), name, rep, contact, repMobile, QStringLiteral(","), contactMobile,
                                             QStringLiteral(","), tel, QStringLiteral(","), fax},
                                            170)},
                       {"DQM66", searchText({QString::fromUtf8(site.line1), line2}, 100)}});
        audit.write({{"DQEVENT01", xDateToText(written)}, {"DQEVENT02", QStringLiteral("10:%1").arg(g.below(60), 2, 10, QLatin1Char('0'))},
                     {"DQEVENT03", "DQC"}, {"DQEVENT04", "입력"}, {"DQEVENT05", c}, {"DQEVENT07", "ZORVIN"}});
        const int staff = g.below(4);
        for (int k = 0; k < staff; ++k)
            member.write({{"DQCMEM02", g.pick(kDepartments)},
                          {"DQCMEM03", g.pick(kTitles)},
                          {"DQCMEM04", g.personName()},
                          {"DQCMEM05", QStringLiteral("안함")},
                          {"DQCMEM06", c}});
        if (i % 20 == 0)
            writeMemo(folder, QStringLiteral("DQC-%1.TXT").arg(i),
                      QStringLiteral("%1 거래 메모\r\n담당자 %2 (%3)\r\n").arg(name, contact, contactMobile));
    }

    fillPickers(folder, r.errors);
    if (r.ok())
        r.created << QStringLiteral("%1 persons, %2 companies").arg(options.persons).arg(options.companies);
    return r;
}

} // namespace dq
