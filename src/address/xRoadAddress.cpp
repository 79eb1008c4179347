#include "xRoadAddress.h"

#include "Dataset.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "xModule.h"

namespace {

constexpr int kTokenCount = 8;

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool beginsWithDigit(const QString &text) { return !text.isEmpty() && isAsciiDigit(text.front()); }

QString withoutDigits(QString text)
{
    text.removeIf([](QChar c) { return isAsciiDigit(c); });
    return text;
}

// The text up to the next blank; the rest continues after that blank.
QString takeWord(QString &rest)
{
    const qsizetype blank = rest.indexOf(u' ');
    QString word = blank < 0 ? rest : rest.left(blank);
    rest = blank < 0 ? QString() : rest.mid(blank + 1);
    return word;
}

// Cuts at blanks into T0..T7, the last token taking what is left. With lotNumber, the first
// token that begins with a digit is the lot's main number: a "-" before the next blank (or a
// "-" and no blank) ends it and the sub-number starts the next token; a main number followed
// by a blank gets the sub-number "0"; a last word without a dash stays whole.
QStringList cutTokens(const QString &text, bool lotNumber)
{
    QStringList tokens(kTokenCount);
    QString rest = text;
    bool numberSeen = !lotNumber;
    for (int i = 0; i < kTokenCount; ++i) {
        if (i == kTokenCount - 1) {
            tokens[i] = rest;
            break;
        }
        if (!numberSeen && beginsWithDigit(rest)) {
            numberSeen = true;
            const qsizetype blank = rest.indexOf(u' ');
            const qsizetype dash = rest.indexOf(u'-');
            if (dash >= 0 && (blank < 0 || dash < blank)) {
                tokens[i] = rest.left(dash);
                rest = rest.mid(dash + 1);
            } else if (blank >= 0) {
                tokens[i] = rest.left(blank);
                rest = QStringLiteral("0") + rest.mid(blank);
            } else {
                tokens[i] = rest;
                rest.clear();
            }
            continue;
        }
        tokens[i] = takeWord(rest);
    }
    return tokens;
}

struct MatchTable {
    const char16_t *province;
    const char *table;
};

// In the order the provinces are tried: short names before the long ones they do not prefix.
constexpr MatchTable kMatchTables[] = {
    {u"서울", "ZIPSW.DBF"},     {u"부산", "ZIPBS.DBF"},     {u"대구", "ZIPDG.DBF"},     {u"인천", "ZIPIC.DBF"},
    {u"광주", "ZIPKJ.DBF"},     {u"대전", "ZIPDJ.DBF"},     {u"울산", "ZIPUS.DBF"},     {u"경기", "ZIPGG.DBF"},
    {u"강원", "ZIPKW.DBF"},     {u"충북", "ZIPCB.DBF"},     {u"충청북도", "ZIPCB.DBF"}, {u"충남", "ZIPCN.DBF"},
    {u"충청남도", "ZIPCN.DBF"}, {u"전북", "ZIPJB.DBF"},     {u"전라북도", "ZIPJB.DBF"}, {u"전남", "ZIPJN.DBF"},
    {u"전라남도", "ZIPJN.DBF"}, {u"경북", "ZIPKB.DBF"},     {u"경상북도", "ZIPKB.DBF"}, {u"경남", "ZIPKN.DBF"},
    {u"경상남도", "ZIPKN.DBF"}, {u"제주", "ZIPJJ.DBF"},
};

QString column(dq::xbase::Dataset &table, const char *name)
{
    return table.field(QString::fromLatin1(name)).trimmed();
}

struct RoadResult {
    QString addr1, addr2, zipCode;
};

RoadResult resultFromRow(dq::xbase::Dataset &table, const QString &rest)
{
    RoadResult r;
    r.addr1 = column(table, "SIDO") + u' ' + column(table, "GUGUN") + u' ' + column(table, "DNAME") + u' '
              + column(table, "KBON");
    // A blank sub-number is as good as none: "12-" is no building number.
    const QString sub = column(table, "KBU");
    if (!sub.isEmpty() && sub != u"0")
        r.addr1 += u'-' + sub;
    const QString name = column(table, "KNAME");
    r.addr2 = rest + QStringLiteral(" (") + column(table, "DONG") + (name.isEmpty() ? QString() : u',' + name)
              + u')';
    const QString zip = column(table, "ZIPCODE");
    r.zipCode = zip.left(3) + u'-' + zip.mid(3, 3);
    return r;
}

bool findByLot(dq::xbase::Dataset &table, const dq::RoadAddressKeys &keys, RoadResult &result)
{
    if (keys.lotKey.isEmpty() || !table.seekExact(keys.lotKey))
        return false;
    result = resultFromRow(table, keys.lotRest);
    return true;
}

bool findByBuilding(dq::xbase::Dataset &table, const dq::RoadAddressKeys &keys, RoadResult &result)
{
    // Every building of the town would "contain" an empty word.
    if (keys.buildingWord.isEmpty())
        return false;
    table.seek(keys.buildingPrefix);
    for (; !table.eof(); table.next()) {
        if (!table.field(QStringLiteral("ETC")).startsWith(keys.buildingPrefix))
            return false;
        if (table.field(QStringLiteral("KNAME")).contains(keys.buildingWord)) {
            result = resultFromRow(table, keys.buildingRest);
            return true;
        }
    }
    return false;
}

} // namespace

namespace dq {

QString roadMatchTableFor(const QString &address)
{
    const QString a = address.trimmed();
    for (const MatchTable &m : kMatchTables)
        if (a.startsWith(QStringView(m.province)))
            return QString::fromLatin1(m.table);
    return {};
}

QStringList roadLotTokens(const QString &address)
{
    QString r = address.trimmed();
    r.replace(QStringLiteral("번지"), QStringLiteral(" "));
    QStringList t = cutTokens(r, true);
    // An administrative dong ("역삼1동") is looked up as its legal dong ("역삼동").
    if (xDigitsOnly(t[2]) != u"0")
        t[2] = withoutDigits(t[2]);
    return t;
}

RoadAddressKeys roadAddressKeys(const QString &address)
{
    RoadAddressKeys keys;

    const QStringList t = roadLotTokens(address);
    int n = 3;
    for (int i = 1; i < kTokenCount; ++i)
        if (beginsWithDigit(t[i])) {
            n = i;
            break;
        }
    QStringList keyParts;
    for (int i = 1; i <= std::min(n + 1, kTokenCount - 1); ++i)
        keyParts << t[i];
    keys.lotKey = keyParts.join(u' ').trimmed();
    if (n + 2 < kTokenCount) {
        keys.lotRest = t[n + 2];
        for (int i = n + 3; i < kTokenCount; ++i)
            if (!t[i].isEmpty())
                keys.lotRest += u' ' + t[i];
    }

    QString r = address.trimmed();
    r.remove(QStringLiteral("아파트"));
    const QStringList b = cutTokens(r, false);
    for (int i = 4; i < kTokenCount; ++i)
        if (!b[i].isEmpty())
            keys.buildingRest += u' ' + b[i];
    keys.buildingPrefix = b[1].trimmed() + u' ' + b[2].trimmed();
    keys.buildingWord = b[3];
    return keys;
}

} // namespace dq

bool xRoadAddress(const QString &Folder, const QString &Address, QString &RoadAddr1, QString &RoadAddr2,
                  QString &ZipCode)
{
    const QString tableName = dq::roadMatchTableFor(Address);
    if (tableName.isEmpty())
        return false;

    // Road-name tables are an optional download: without this province's table the
    // address simply stays as it is. A table that is there but will not open is told.
    if (!dq::existsNoCase(dq::winJoin(Folder, QStringLiteral("ZIPCODE")), tableName))
        return false;
    dq::xbase::Dataset table;
    table.setTableName(tableName);
    if (!OpenTableZipRegion(Folder, table, false, false)) {
        xMessage(xOpenTableMessage(table));
        return false;
    }
    table.setOrder(1);

    const dq::RoadAddressKeys keys = dq::roadAddressKeys(Address);
    RoadResult result;
    const bool found = findByLot(table, keys, result) || findByBuilding(table, keys, result);
    table.close();
    if (!found)
        return false;
    RoadAddr1 = result.addr1;
    RoadAddr2 = result.addr2;
    ZipCode = result.zipCode;
    return true;
}
