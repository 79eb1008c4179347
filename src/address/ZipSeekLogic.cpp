/*
 * Finds addresses by postal code or by part of their text, in the road-name table or the
 * lot-number table, and turns a hit into the address lines a caller takes over. search() fills a
 * list of rows, heads() and cells() lay them out for display, and choose() converts the picked
 * row; lookupCode() goes from a complete code to a result without a list. Each search opens its
 * own table and closes it before returning, so rows are copies that outlive it.
 */
#include "ZipSeekLogic.h"

#include "Condition.h"
#include "Cp949.h"
#include "Dataset.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "xModule.h"

using dq::xbase::Dataset;
using dq::xbase::Field;

namespace dq {

namespace {

bool openPage(ZipPage page, Dataset &table, QString *error)
{
    // The two tables live in different places: the road table under the program folder, the lot
    // table in the data folder.
    const bool ok = page == ZipPage::Road ? OpenTableZIPCODE(dq::programFolder(), table, false, false)
                                          : OpenTablePOSTCODE(xDataFolder(), table, false, false);
    if (!ok && error)
        *error = xOpenTableMessage(table);
    return ok;
}

QString text(Dataset &table, const char *column)
{
    return table.field(QString::fromLatin1(column)).trimmed();
}

ZipSeekRow readRow(ZipPage page, Dataset &table)
{
    ZipSeekRow row;
    row.recNo = table.recNo();
    row.zipCode = text(table, "ZIPCODE");
    row.etc = text(table, "ETC");
    row.sido = text(table, "SIDO");
    row.gugun = text(table, "GUGUN");
    row.dong = text(table, "DONG");
    // DDD is taken as field() returns it, without the trimming the other columns get, and reaches
    // areaCode in that form.
    row.ddd = table.field(QStringLiteral("DDD"));
    // For a lot row these three stay empty, which is why cells() adds them on the road page only.
    if (page == ZipPage::Road) {
        row.dname = text(table, "DNAME");
        row.dr = text(table, "DR");
        row.bname = text(table, "BNAME");
    }
    return row;
}

bool fail(Dataset &table, QString *error)
{
    // The message is fetched while the table is still open, so it tells of the call that failed
    // and not of close(). The constant false lets callers return this directly.
    if (error)
        *error = table.errorText();
    table.close();
    return false;
}

} // namespace

bool ZipSeekLogic::roadTableInstalled()
{
    return dq::existsNoCase(dq::programFolder(), QStringLiteral("ZIPCODE\\ZIPCODE.DBF"));
}

QString ZipSeekLogic::roadTableMissingText()
{
    return QStringLiteral("자료실에서 전국도로명주소 우편번호를 다운받아 설치하셔야 합니다");
}

bool ZipSeekLogic::isCodeSearch(const QString &text)
{
    QString t = text;
    // Hyphens do not count, so "123-456" and "123456" are both code searches, while "역삼동" is a
    // text search.
    t.remove(u'-');
    return xIsDigits(t);
}

QString ZipSeekLogic::codeSeekKey(const QString &text)
{
    const QString key = text.trimmed();
    // Codes are stored "123-456"; "123456" would sort after every "123-…" code and the list
    // would start past the code asked for.
    if (key.size() == 6 && xIsDigits(key))
        return key.left(3) + u'-' + key.mid(3);
    return key;
}

bool ZipSeekLogic::search(ZipPage page, const QString &searchText, std::vector<ZipSeekRow> &rows, QString *error,
                          bool *tableEmpty)
{
    rows.clear();
    Dataset table;
    if (!openPage(page, table, error))
        return false;
    // Taken before any condition is set, so it speaks of the table and not of the search;
    // noHitText() needs that difference. It is left unset when the table could not be opened.
    if (tableEmpty)
        *tableEmpty = table.recordCount() == 0;

    if (isCodeSearch(searchText)) {
        if (!table.setOrder(QStringLiteral("ZIPCODE")))
            return fail(table, error);
        const QString key = codeSeekKey(searchText);
        if (key.isEmpty())
            table.first();
        else if (!table.seek(key) && !table.lastError().ok())
            return fail(table, error);
    } else {
        if (!table.setOrder(QStringLiteral("ETC")))
            return fail(table, error);
        // A text search filters instead of positioning: the typed part may stand anywhere in ETC,
        // and the rows come in ETC order.
        if (!table.setCondition(Field(QStringLiteral("ETC")).contains(searchText.trimmed())))
            return fail(table, error);
    }

    // Ends at the end of the table, at record number 0 or at kMaxRows, so a full list may not hold
    // every match. A read error can end it too, hence the check below; rows read up to then remain
    // in the list although false is returned.
    for (; !table.eof() && table.recNo() != 0 && int(rows.size()) < kMaxRows; table.next())
        rows.push_back(readRow(page, table));
    if (!table.lastError().ok())
        return fail(table, error);
    table.close();
    return true;
}

QString ZipSeekLogic::noHitText(ZipPage page, const QString &text, bool tableEmpty)
{
    if (tableEmpty) {
        if (page == ZipPage::Road)
            return QStringLiteral("도로명주소 자료(ZIPCODE.DBF)가 비어 있어서 찾을 수 없습니다.\r\r"
                                  "{ 부가서비스 - 2.전국도로명주소관리 }에서 마우스 오른쪽 단추의\r"
                                  "\"우정사업본부 TXT파일불러오기\"로 도로명주소 파일을 불러오십시오.");
        return QStringLiteral("지번주소 자료(POSTCODE.DBF)가 비어 있어서 찾을 수 없습니다.\r\r"
                              "{ 부가서비스 - 1.전국우편번호관리 }에서 우편번호를 입력하십시오.");
    }
    const QString what = page == ZipPage::Road ? QStringLiteral("도로명주소") : QStringLiteral("지번주소");
    return QStringLiteral("[ ") + text.trimmed() + QStringLiteral(" ] (으)로 찾은 ") + what
        + QStringLiteral("가 없습니다.\r\r동, 읍, 면이나 도로명의 일부만 넣어 다시 찾아보십시오.");
}

QString ZipSeekLogic::lotAddress1(const QString &sido, const QString &gugun, const QString &dong)
{
    // "서울", "강남구" and "역삼동" give "서울 강남구 역삼동 ". The closing blank is always there, and an empty
    // district or town adds none of its own.
    QString a = sido.trimmed() + u' ';
    if (!gugun.trimmed().isEmpty())
        a += gugun.trimmed() + u' ';
    if (!dong.trimmed().isEmpty())
        a += dong.trimmed() + u' ';
    return a;
}

QString ZipSeekLogic::roadAddress1(const QString &sido, const QString &gugun, const QString &dong,
                                   const QString &dname)
{
    QString a = sido.trimmed() + u' ' + gugun.trimmed();
    if (!dong.trimmed().isEmpty())
        a += u' ' + dong.trimmed();
    return a + u' ' + dname.trimmed() + u' ';
}

QString ZipSeekLogic::roadDetail(const QString &bname, const QString &dr)
{
    // "역삼동" and "우체국" give "  (역삼동,우체국)", with two leading blanks to set it off from what precedes
    // it. With one part the comma goes, with none the whole text.
    QStringList parts;
    if (!bname.trimmed().isEmpty())
        parts << bname.trimmed();
    if (!dr.trimmed().isEmpty())
        parts << dr.trimmed();
    return parts.isEmpty() ? QString() : QStringLiteral("  (") + parts.join(u',') + u')';
}

void ZipSeekLogic::splitLotAddress(QString &address1, const QString &callerDetail, QString &detail)
{
    // The limit counts code page 949 bytes, in which a Hangul syllable takes two, not characters.
    if (cp949::byteLength(address1) <= kAddress1Bytes) {
        detail = callerDetail;
        return;
    }
    QString rest, head;
    xSplitDbcs(address1, 1, kAddress1Bytes, rest, head);
    address1 = head;
    // Only a detail that begins with the rest holds it from an earlier pick; a rest found
    // elsewhere in the detail is the user's own text and stays.
    const QString own = callerDetail.startsWith(rest) ? callerDetail.mid(rest.size()) : callerDetail;
    detail = rest + own;
}

ZipSeekResult ZipSeekLogic::choose(ZipPage page, const ZipSeekRow &row, const QString &callerDetail)
{
    ZipSeekResult r;
    r.recNo = row.recNo;
    r.zipCode = row.zipCode;
    r.areaCode = row.ddd;
    // Only a lot row keeps the caller's detail. A road row replaces it with the bracketed text,
    // unlike lookupCode(), which keeps it on both pages.
    if (page == ZipPage::Lot) {
        r.roadName = false;
        r.address1 = lotAddress1(row.sido, row.gugun, row.dong);
        splitLotAddress(r.address1, callerDetail, r.address2);
    } else {
        r.roadName = true;
        r.address1 = roadAddress1(row.sido, row.gugun, row.dong, row.dname);
        r.address2 = roadDetail(row.bname, row.dr);
    }
    return r;
}

bool ZipSeekLogic::lookupCode(ZipPage page, const QString &code, const QString &callerDetail, ZipSeekResult &result,
                              bool &found, QString *error)
{
    // True means the lookup ran, not that it hit: callers must test found. Without a hit, or with
    // only a deleted row, result is left untouched.
    found = false;
    Dataset table;
    if (!openPage(page, table, error))
        return false;
    if (!table.setOrder(QStringLiteral("ZIPCODE")))
        return fail(table, error);
    // The whole code: a prefix seek would take "123-45 " for any "123-45x".
    if (table.seekExact(code) && !table.isDeleted()) {
        const ZipSeekRow row = readRow(page, table);
        result.roadName = page == ZipPage::Road;
        result.recNo = row.recNo;
        // Stands as it is for a road address; for a lot address splitLotAddress() sets it again,
        // with any overflow of the first line in front.
        result.address2 = callerDetail;
        if (page == ZipPage::Road) {
            result.address1 = roadAddress1(row.sido, row.gugun, row.dong, row.dname);
        } else {
            result.address1 = lotAddress1(row.sido, row.gugun, row.dong);
            splitLotAddress(result.address1, callerDetail, result.address2);
        }
        result.zipCode = row.zipCode;
        result.areaCode = row.ddd;
        found = true;
    } else if (!table.lastError().ok()) {
        return fail(table, error);
    }
    table.close();
    return true;
}

QStringList ZipSeekLogic::heads(ZipPage page)
{
    if (page == ZipPage::Lot)
        return {QStringLiteral("순번"), QStringLiteral("우편번호"), QStringLiteral("지번주소"),
                QStringLiteral("자료위치"), QStringLiteral("시도"), QStringLiteral("구군"),
                QStringLiteral("동"), QStringLiteral("DDD")};
    return {QStringLiteral("순번"), QStringLiteral("우편번호"), QStringLiteral("도로명주소"),
            QStringLiteral("자료위치"), QStringLiteral("시도"), QStringLiteral("구군"),
            QStringLiteral("동"), QStringLiteral("도로명"), QStringLiteral("대량배달처"),
            QStringLiteral("법정동"), QStringLiteral("DDD")};
}

QStringList ZipSeekLogic::cells(ZipPage page, int rowNumber, const ZipSeekRow &row)
{
    // The order must match heads(): eight cells for a lot row, eleven for a road row, with DDD
    // last in both. Row number 7 is padded to "   7", so numbers up to 9999 also sort correctly as
    // text.
    QStringList c{QString::number(rowNumber).rightJustified(4, u' '), row.zipCode, row.etc,
                  QString::number(row.recNo), row.sido, row.gugun, row.dong};
    if (page == ZipPage::Road)
        c << row.dname << row.dr << row.bname;
    c << row.ddd;
    return c;
}

} // namespace dq
