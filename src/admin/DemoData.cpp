// Made-up customers for a first look at the programs: persons with families, companies with
// employees, their audit rows and memo files, customary values for the pickers, and the
// postal-code and road-name rows of the towns they live in. Rows are built by the rules a
// save uses (search columns, mailing postal code), so every search finds them as it would
// find entered ones. All of it follows from the seed, so two runs with one seed give the
// same folder.
#include "DataFolderSetup.h"

#include "AddressAreaCode.h"
#include "customers/companies/CompanyTable.h"
#include "Cp949.h"
#include "customers/siderecords/DQDaysLogic.h"
#include "Dataset.h"
#include "customers/persons/PersonSave.h"
#include "PostMainLogic.h"
#include "WinPath.h"
#include "ZipImport.h"
#include "ZipSeekLogic.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "uOpenerTable.h"
#include "uTableSchema.h"
#include "xModule.h"
#include "xSystemDQ.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <random>
#include <set>

using dq::xbase::Dataset;

namespace dq {

namespace {

// below() takes one engine value for each pick, whatever the list's length, so lengthening one of
// these lists changes what is picked from it for a given seed but does not shift the draws for the
// other lists.
const QStringList kSurnames = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오", "서", "신", "권", "황", "안", "송", "류", "홍"};
const QStringList kGivenFirst = {"민", "서", "지", "현", "수", "영", "준", "예", "도", "하", "은", "주", "성", "혜", "승", "유", "재", "동", "경", "태"};
const QStringList kGivenSecond = {"준", "연", "우", "아", "호", "진", "희", "원", "빈", "윤", "석", "미", "훈", "정", "서", "민", "혁", "숙", "철", "은"};
const QStringList kCompanyHeads = {"한빛", "대성", "미래", "서울", "동방", "새한", "우리", "태양", "푸른", "청솔", "금강", "백두", "한라", "하나", "신성", "삼원", "동양", "제일", "현대", "나라"};
const QStringList kCompanyKinds = {"상사", "산업", "전자", "건설", "물산", "유통", "기획", "식품", "정밀", "테크", "무역", "디자인", "약품", "컴퓨터", "인쇄"};
// Used twice: for the customers' own rows and, through fillPickers(), for the picker column, so a
// value a customer carries is also one the picker offers.
const QStringList kCategories = {"일반", "VIP", "거래처", "지인", "관리", "신규"};
const QStringList kTitles = {"사원", "주임", "대리", "과장", "차장", "부장", "이사", "대표"};
const QStringList kDepartments = {"총무부", "영업부", "관리부", "기술부", "생산부", "구매부", "경리부"};
const QStringList kRelations = {"아내", "아들", "딸", "부친", "모친", "형제"};
// The first entry is taken by index for the generated anniversary rows, whose dates are drawn as
// birthdays, so it has to stay the birthday.
const QStringList kAnniversaryKinds = {"생일", "결혼기념일", "창립기념일", "회갑"};
const QStringList kTransactions = {"물품 판매", "수리비", "설치비", "부품 구입", "정기 점검"};

// One town, spelled both ways the two address tables need. The strings are UTF-8 and go through
// text() before use. The columns of one row must describe the same place, since customer
// addresses, phone area codes and both address tables are built from it.
struct Place {
    const char *zip;
    const char *sido;      // province in full, as the road-name table writes it
    const char *sidoShort; // and in the short form of the postal-code table
    const char *gugun;
    const char *dong;
    const char *road;
    const char *roadCode;
};
// Towns are remembered as indexes into this array, and place() draws by its size, so adding or
// reordering rows changes the folder a given seed produces.
const Place kPlaces[] = {
    {"135-080", "서울특별시", "서울", "강남구", "역삼동", "테헤란로", "116803122010"},
    {"121-250", "서울특별시", "서울", "마포구", "연남동", "동교로", "114403113001"},
    {"137-070", "서울특별시", "서울", "서초구", "서초동", "서초대로", "116504163200"},
    {"463-400", "경기도", "경기", "성남시 분당구", "정자동", "정자일로", "411353500015"},
    {"442-190", "경기도", "경기", "수원시 팔달구", "인계동", "권광로", "411153187002"},
    {"612-020", "부산광역시", "부산", "해운대구", "우동", "해운대로", "263504167024"},
    {"700-442", "대구광역시", "대구", "중구", "동인동", "국채보상로", "271103005002"},
    {"405-220", "인천광역시", "인천", "남동구", "구월동", "인하로", "282003132010"},
    {"502-260", "광주광역시", "광주", "서구", "치평동", "상무대로", "291403154003"},
    {"302-120", "대전광역시", "대전", "서구", "둔산동", "대덕대로", "301703147002"},
    {"690-030", "제주특별자치도", "제주", "제주시", "연동", "신대로", "501103359004"},
    {"641-010", "경상남도", "경남", "창원시 의창구", "용호동", "중앙대로", "481213223001"},
};

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// The lot-number address as the address finder hands it to a record window.
QString lotLine(const Place &p)
{
    return ZipSeekLogic::lotAddress1(text(p.sidoShort), text(p.gugun), text(p.dong)).trimmed();
}

// The single source of chance for a run. Each draw advances the one engine, so the order of calls
// is part of the result: an extra draw in the middle changes everything generated after it.
class Generator {
public:
    explicit Generator(quint32 seed) : engine_(seed) {}

    // 0 .. n-1 from the raw engine output: the same on every platform.
    int below(int n) { return n <= 0 ? 0 : int(engine_() % quint32(n)); }
    // The list must not be empty: below(0) answers 0, and there would be no element 0 to return.
    // The result refers into the list itself and is not a copy.
    const QString &pick(const QStringList &list) { return list[below(int(list.size()))]; }
    // Built digit by digit as text, so leading zeros survive: digits(4) can give "0072".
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
    QString phone(const Place &p)
    {
        // The area code follows the town, so a customer's number agrees with the address. Province
        // and district are both passed in their long forms; the rest is three and four random
        // digits.
        return QStringLiteral("%1-%2-%3").arg(areaCodeForRegion(text(p.sido), text(p.gugun)).trimmed(), digits(3), digits(4));
    }
    // Returns the array element itself, not a copy. createDemoFolder() subtracts kPlaces from its
    // address to get the town's index, which works only on the original element.
    const Place &place() { return kPlaces[below(int(std::size(kPlaces)))]; }
    QString street(const Place &p) { return QStringLiteral("%1 %2").arg(text(p.road)).arg(1 + below(400)); }
    // The last day is from + days - 1: with 2023-01-02 and 600 the dates run from 2023-01-02 to
    // 2024-08-23.
    QDate dateBetween(const QDate &from, int days) { return from.addDays(below(days)); }

private:
    std::mt19937 engine_;
};

// Right-aligned in ten columns with leading blanks: code(7) is nine blanks and "7". Compared as
// text, codes of this form sort in number order, so 9 comes before 10. Links between tables must
// use this padded form.
QString code(int n) { return QStringLiteral("%1").arg(n, 10); }

// One row through the usual steps: append (locked), set, unlock, commit.
class RowWriter {
public:
    // Keeps references only, so the table and the error list must outlive the writer. Several
    // writers may share one error list.
    RowWriter(Dataset &table, QStringList &errors) : table_(table), errors_(errors) {}
    // Turns the keyed columns into the pair list write() takes, so both kinds of row go through
    // the same steps.
    bool writeRow(const PersonFields &values)
    {
        QList<QPair<QString, QString>> list;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            list << qMakePair(it.key(), it.value());
        return write(list);
    }
    bool write(const QList<QPair<QString, QString>> &values)
    {
        // Every later step hangs on ok: after the first failure no further field is set and
        // neither unlock nor commit is tried, so the error text read below belongs to the step
        // that failed.
        bool ok = table_.appendBlank();
        for (const auto &v : values)
            ok = ok && table_.setField(v.first, v.second);
        ok = ok && table_.unlockRecord() && table_.commit();
        // At most 20 messages are gathered, the same figure at which the customer loops stop.
        // Carriage returns become blanks so that each error stays on one line.
        if (!ok && errors_.size() < 20)
            errors_ << QFileInfo(table_.tableName()).fileName() + QStringLiteral(": ") + table_.errorText().replace(QLatin1Char('\r'), QLatin1Char(' '));
        return ok;
    }

private:
    Dataset &table_;
    QStringList &errors_;
};

// Opens a table through its named opener. A failure, an unknown opener name included, adds one
// line to errors and gives false, so callers can chain calls with || and stop at the first table
// that does not open.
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
    // Encoding comes before opening: a text that CP949 cannot hold gives no bytes, and an existing
    // memo is then not truncated.
    const auto bytes = dq::cp949::tryEncode(text);
    return bytes && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(*bytes) == bytes->size();
}

// The picker table is read by column: each column is a list of its own, and the values that share
// a row have nothing to do with each other.
void fillPickers(const QString &folder, QStringList &errors)
{
    Dataset with;
    // The name has to be set before the call, which takes no file name of its own.
    with.setTableName(QStringLiteral("DQWITH.DBF"));
    if (!OpenTableNamed(folder, with, false, false)) {
        errors << QStringLiteral("DQWITH.DBF: ") + xOpenTableMessage(with);
        return;
    }
    const QList<QPair<QString, QStringList>> lists = {
        {"DQM04", kCategories}, {"DQM26", kTitles}, {"IP032", kRelations}, {"DQMS04", kAnniversaryKinds},
        {"DQLST03", kTransactions}, {"DQM62", {"소개", "인터넷", "전단지", "방문"}},
    };
    // The longest list decides the number of rows. Here that is the eight titles, so eight rows
    // are written; the last two carry a title and nothing else.
    int rows = 0;
    for (const auto &l : lists)
        rows = qMax(rows, int(l.second.size()));
    RowWriter writer(with, errors);
    for (int r = 0; r < rows; ++r) {
        QList<QPair<QString, QString>> values;
        // A list that has run out adds no pair, so its column keeps what the appended blank record
        // holds. In the fifth row, for example, the four-entry lists are already left out.
        for (const auto &l : lists)
            if (r < l.second.size())
                values << qMakePair(l.first, l.second[r]);
        writer.write(values);
    }
}

// An address table the finders will read, made when missing; null (and the reason noted)
// when it cannot be opened. A table that holds rows already is real data: it is kept.
enum class AddressTable { Fill, Kept, Failed };
// Fill means the table is open and empty, and only then may the caller write. Kept leaves it open
// and untouched. The opener name must be one findOpenerSpec() knows, because its result is used
// directly.
AddressTable openAddressTable(const char *opener, const QString &folder, Dataset &table, SetupResult &r)
{
    const OpenerSpec *def = findOpenerSpec(QString::fromLatin1(opener));
    const QString where = openerTableFolder(*def, folder);
    // Compared without regard to case, so a table present under another spelling is not created a
    // second time beside the first.
    if (!dq::existsNoCase(where, def->fileName)) {
        QDir().mkpath(where);
        const xbase::Status st = createTableFromSchema(*schemaOf(*def), where, def->fileName);
        if (!st) {
            r.errors << def->fileName + QStringLiteral(": ") + st.userMessage().replace(QLatin1Char('\r'), QLatin1Char(' '));
            return AddressTable::Failed;
        }
        r.created << dq::winJoin(where, def->fileName);
    }
    // The opener is given the data folder, not where: it is called the same way as for every other
    // table here.
    if (!open(opener, folder, table, r.errors))
        return AddressTable::Failed;
    // This check also keeps a repeated run from adding the same towns twice.
    if (table.recordCount() > 0) {
        r.kept << table.filePath();
        return AddressTable::Kept;
    }
    return AddressTable::Fill;
}

// The postal-code (lot-number) and road-name rows of the towns the customers were given,
// written the way the postal-code window saves a row and the road-name import loads one.
// The road-name table lives in the program folder (ZIPCODE\ZIPCODE.DBF); once it is there the
// postal-code finder reads POSTCODE.DBF beside it, so both are filled where the finders look.
void writeAddresses(const QString &folder, const std::set<qsizetype> &places, SetupResult &r)
{
    Dataset road;
    switch (openAddressTable("OpenTableZIPCODE", folder, road, r)) {
    case AddressTable::Failed:
        return;
    // Existing road-name rows stay as they are, but the postal-code table is still looked at
    // below; the two are decided separately.
    case AddressTable::Kept:
        break;
    case AddressTable::Fill: {
        QString lines;
        // The set gives each index once and in ascending order, so a town shared by many customers
        // gets one row, and the order of rows does not depend on the order of the draws.
        for (qsizetype i : places) {
            const Place &p = kPlaces[i];
            QString zip = text(p.zip);
            // The road-name text carries the code without its hyphen, "135-080" as "135080", while
            // the postal-code row further down keeps it.
            zip.remove(QLatin1Char('-'));
            // Fields: 0 postal code, 2 province, 3 district, 4 town, 5 road code, 6 road name,
            // 10 bulk-delivery recipient, 12 legal dong.
            QStringList f(16);
            f[0] = zip;
            f[2] = text(p.sido);
            f[3] = text(p.gugun);
            f[5] = text(p.roadCode);
            f[6] = text(p.road);
            f[12] = text(p.dong);
            // The list always has sixteen entries, so the unused ones become empty fields between
            // the bars and the used ones keep their positions. One town makes one line.
            lines += f.join(QLatin1Char('|')) + QStringLiteral("\r\n");
        }
        QString error;
        // The order is selected before loading, and a failure there skips the load. In that case
        // error is still empty, and the table's own error text is reported instead.
        if (!road.setOrder(QStringLiteral("ETC")) || !ZipImport::loadRoadText(dq::cp949::encode(lines), road, {}, &error))
            r.errors << QStringLiteral("ZIPCODE.DBF: ") + (error.isEmpty() ? road.errorText() : error);
        break;
    }
    }
    // Reached after a failed load too: the error is noted, and the postal-code table still gets
    // its turn.
    road.close();

    Dataset post;
    // Failed has already noted its reason, and Kept must not be written to, so both end here.
    if (openAddressTable("OpenTablePOSTCODE", folder, post, r) != AddressTable::Fill)
        return;
    for (qsizetype i : places) {
        const Place &p = kPlaces[i];
        PostRecord record;
        record.zipCode = text(p.zip);
        record.sido = text(p.sidoShort);
        record.gugun = text(p.gugun);
        record.dong = text(p.dong);
        // Six CP949 bytes are three Hangul syllables. "성남시 분당구" is cut to "성남시", which leaves the
        // city without its ward, while "강남구" passes whole.
        record.ddd = areaCodeForProvince(record.sido, dq::cp949::leftBytes(record.gugun, 6));
        QString error;
        if (!PostMainLogic::save(post, AddressMode::New, record, false, &error)) {
            r.errors << QStringLiteral("POSTCODE.DBF: ") + error;
            return;
        }
    }
}

} // namespace

// Prepares the folder, opens all customer tables, refuses a folder with customers, then writes
// persons, companies, picker values and addresses in that order. Problems are gathered in the
// result's errors; rows written before one stay in the folder.
SetupResult createDemoFolder(const QString &folder, const DemoOptions &options, const QString &templateFolder)
{
    SetupResult r = initDataFolder(folder, templateFolder);
    if (!r.ok())
        return r;

    Dataset persons, companies, members, family, anniversaries, ledger, events;
    // The chain stops at the first table that fails to open, so nothing has been generated when
    // this returns.
    if (!open("OpenTableDQM", folder, persons, r.errors) || !open("OpenTableDQC", folder, companies, r.errors)
        || !open("OpenTableDQCMEM", folder, members, r.errors) || !open("OpenTableDQFAM", folder, family, r.errors)
        || !open("OpenTableDQMS", folder, anniversaries, r.errors) || !open("OpenTableDQLST", folder, ledger, r.errors))
        return r;
    events.setTableName(QStringLiteral("DQEVENT.DBF"));
    if (!xEventOpen(folder, events, false, false)) {
        r.errors << QStringLiteral("DQEVENT.DBF: ") + xOpenTableMessage(events);
        return r;
    }
    // Checked before the first row is written, so made-up customers are never mixed into a folder
    // that already has persons or companies.
    if (persons.recordCount() > 0 || companies.recordCount() > 0) {
        r.errors << QStringLiteral("이미 고객 자료가 있는 폴더입니다: %1").arg(folder);
        return r;
    }

    Generator g(options.seed);
    // A fixed day, not today's date, so the generated dates do not depend on when the program
    // runs.
    const QDate start(2023, 1, 2);
    std::set<qsizetype> places; // the towns customers were given
    // All writers add to the same list, so the limit of 20 errors that ends the loops counts every
    // table together.
    RowWriter person(persons, r.errors), company(companies, r.errors), member(members, r.errors),
        relative(family, r.errors), anniversary(anniversaries, r.errors), deal(ledger, r.errors),
        audit(events, r.errors);

    // Persons: the codes 1 .. persons.
    for (int i = 1; i <= options.persons && r.errors.size() < 20; ++i) {
        const QString name = g.personName();
        // The padded code ties a person's rows together. Audit rows carry it bare, family and
        // anniversary rows with "M" in front, ledger rows with "M" behind.
        const QString c = code(i);
        const Place &home = g.place();
        const Place &work = g.place();
        // The distance from the start of the array is the town's index. Home and work are drawn
        // separately and may be the same town; the set then keeps it once.
        places.insert(&home - kPlaces);
        places.insert(&work - kPlaces);
        // Plain text drawn from the company word lists; no row of the company table is looked up,
        // so it need not match one.
        const QString workplace = g.pick(kCompanyHeads) + g.pick(kCompanyKinds);
        const QString mobile = g.mobile(), homeTel = g.phone(home), workTel = g.phone(work);
        const QString category = g.pick(kCategories);
        const QString homeLine2 = g.street(home), workLine2 = g.street(work);
        // The entry date is drawn once and shared by the person's row, the audit row and the memo,
        // and it is the earliest date a ledger row may have.
        const QDate written = g.dateBetween(start, 600);
        PersonEntry entry;
        // Elements of a braced list are evaluated from left to right, so the draws inside it
        // happen in the order written. Moving such a line changes the data for a seed.
        entry.person = {{"DQM05", c},
                        {"DQM01", name},
                        {"DQM03", g.below(2) ? QStringLiteral("남") : QStringLiteral("여")},
                        {"DQM04", category},
                        {"DQM07", xDateToText(written)},
                        {"DQM12", mobile},
                        {"DQM18", QStringLiteral("user%1@example.com").arg(i)},
                        {"DQM21", text(work.zip)},
                        {"DQM22", lotLine(work)},
                        {"DQM23", workLine2},
                        {"DQM24", workplace},
                        {"DQM25", g.pick(kDepartments)},
                        {"DQM26", g.pick(kTitles)},
                        {"DQM27", workTel},
                        {"DQM31", text(home.zip)},
                        {"DQM32", lotLine(home)},
                        {"DQM33", homeLine2},
                        {"DQM34", homeTel}};
        entry.dmHome = true; // mail goes home
        entry.sms = true;
        // The columns a save writes, with its search columns and mailing postal code.
        PersonFields row = PersonSave::rowValues(entry, {});
        // Set again here so that the row carries its code whether or not rowValues() returns that
        // column.
        row.insert(QStringLiteral("DQM05"), c);
        person.writeRow(row);
        // Hours run from 09 to 17 and minutes from 00 to 59, both padded to two digits.
        audit.write({{"DQEVENT01", xDateToText(written)}, {"DQEVENT02", QStringLiteral("%1:%2").arg(9 + g.below(9), 2, 10, QLatin1Char('0')).arg(g.below(60), 2, 10, QLatin1Char('0'))},
                     {"DQEVENT03", "DQM"}, {"DQEVENT04", "입력"}, {"DQEVENT05", c}, {"DQEVENT07", "ZORVIN"}});
        if (g.below(3) == 0) {
            // One to three relatives, for about a third of the persons. Inside this block the
            // count hides the employee table of the same name.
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
            // Days stop at 28 so that every month drawn gives a valid date, February included.
            // Years run from 1960 to 2004.
            const QDate birthday(1960 + g.below(45), 1 + g.below(12), 1 + g.below(28));
            anniversary.write({{"DQMS00", c},
                               {"DQMS01", QStringLiteral("M") + c},
                               {"DQMS02", xDateToText(birthday)},
                               {"DQMS02M", birthday.toString(QStringLiteral("MM.dd"))},
                               {"DQMS03", QStringLiteral("양")},
                               {"DQMS04", kAnniversaryKinds[0]},
                               {"DQMS05", QStringLiteral("Y")},
                               {"DQDM13", QStringLiteral("M")}});
            // The person's mailing data as a save copies it into the anniversary rows.
            QString error;
            // Must follow the write above: it updates anniversary rows by folder and customer key,
            // so the row has to be committed before it can receive the mailing data.
            if (!DQDaysLogic::refreshCustomerCopies(folder, QStringLiteral("M"), c, PersonSave::mailingCopy(entry), nullptr,
                                                    &error))
                r.errors << QStringLiteral("DQMS.DBF: ") + error;
        }
        if (g.below(5) == 0) {
            // Multiples of 5000 up to 1,000,000, either paid in full or not at all. A draw of 41
            // gives 210000: unpaid, DQLST05 is 210000 and DQLST06 is 0; paid, the two are the
            // other way round.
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
        // Every 25th person gets a memo file, named with the plain number and not the padded code:
        // DQM-25.TXT, DQM-50.TXT.
        if (i % 25 == 0)
            writeMemo(folder, QStringLiteral("DQM-%1.TXT").arg(i),
                      QStringLiteral("%1 고객 메모\r\n%2 에 처음 방문하였습니다.\r\n").arg(name, xDateToText(written)));
    }

    // Companies: codes 1 .. companies in their own table.
    for (int i = 1; i <= options.companies && r.errors.size() < 20; ++i) {
        const QString name = g.companyName();
        // Company codes start at 1 again, so a code alone does not tell a company from a person;
        // the audit rows and memo names add DQC or DQM.
        const QString c = code(i);
        const Place &site = g.place();
        places.insert(&site - kPlaces);
        const QString rep = g.personName(), contact = g.personName();
        const QString repMobile = g.mobile(), contactMobile = g.mobile(), tel = g.phone(site), fax = g.phone(site);
        const QString line2 = g.street(site);
        const QDate written = g.dateBetween(start, 600);
        const QString other1 = QStringLiteral("사업자 %1-%2-%3").arg(g.digits(3), g.digits(2), g.digits(5));
        PersonFields row = {{"DQM05", c},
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
                            {"DQM21", text(site.zip)},
                            {"DQM22", lotLine(site)},
                            {"DQM23", line2},
                            {"DQM27", tel},
                            {"DQM28", fax},
                            {"DQM80", QStringLiteral("N")},
                            {"DQM39", QStringLiteral("1")},
                            {"DQM49", QStringLiteral("1")}};
        // The mailing postal code and the search columns, as a save derives them.
        row.insert(CompanyTable::derivedColumns(row));
        // derivedColumns() works from the row it is given, so the columns it may draw on have to
        // be set before that call, and its results merged before this write.
        company.writeRow(row);
        audit.write({{"DQEVENT01", xDateToText(written)}, {"DQEVENT02", QStringLiteral("10:%1").arg(g.below(60), 2, 10, QLatin1Char('0'))},
                     {"DQEVENT03", "DQC"}, {"DQEVENT04", "입력"}, {"DQEVENT05", c}, {"DQEVENT07", "ZORVIN"}});
        // None to three employees, each tied to the company by its padded code in DQCMEM06.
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
    // Has to come after both loops, since only then does places hold every town that was given
    // out.
    writeAddresses(folder, places, r);
    // Added only when nothing failed: the figures are the numbers asked for, not a count of rows,
    // and a loop cut short by errors would not match them.
    if (r.ok())
        r.created << QStringLiteral("%1 persons, %2 companies").arg(options.persons).arg(options.companies);
    return r;
}

} // namespace dq
