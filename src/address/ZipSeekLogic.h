#pragma once
// The rules of the address finder (TFormZipSeek) without widgets: which table a page
// searches, how a search text becomes a seek or a "contains" condition, the rows a search
// lists, and the address a chosen row gives; also the direct postal-code lookup of
// TxZipCode::SeekZipCode.
//
// Tables are opened through their openers for the length of one call and closed again:
// the lot-number page reads POSTCODE.DBF (OpenTablePOSTCODE with the data folder), the
// road-name page ZIPCODE.DBF (OpenTableZIPCODE, always <program folder>\ZIPCODE). A table
// that cannot be opened makes the call return false with the reason in *error (Korean, for
// a message window).

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace dq {

enum class ZipPage { Lot, Road };

// One listed row. Texts are trimmed, except ddd, which keeps the column's three characters
// ("02 "), as the record windows store it.
struct ZipSeekRow {
    uint32_t recNo = 0;
    QString zipCode, etc, sido, gugun, dong, ddd;
    QString dname, dr, bname; // road-name rows only
};

// What a choice gives the caller.
struct ZipSeekResult {
    bool roadName = false;
    uint32_t recNo = 0;
    QString address1, address2, zipCode, areaCode;
};

class ZipSeekLogic {
public:
    static constexpr int kMaxRows = 1000;
    // Lot-number addresses longer than this many bytes go on in the detail line.
    static constexpr int kAddress1Bytes = 40;

    // <program folder>\ZIPCODE\ZIPCODE.DBF exists (road-name searches need it).
    static bool roadTableInstalled();
    static QString roadTableMissingText(); // "자료실에서 전국도로명주소 우편번호를 …"

    // A search by postal code: the text without "-" is digits only (an empty text too).
    static bool isCodeSearch(const QString &text);
    // The key a postal-code search seeks: the trimmed text; six digits typed without the
    // dash are written "123-456" so that they seek the code as stored.
    static QString codeSeekKey(const QString &text);

    // Runs a search on the page's table: a postal-code search lists the rows from the first
    // code not below the key in code order; a text search lists every row whose ETC contains
    // the trimmed text, in ETC order (a condition with the text bound as a value). At most
    // kMaxRows rows.
    // *tableEmpty (when given): the table holds no row at all.
    static bool search(ZipPage page, const QString &text, std::vector<ZipSeekRow> &rows, QString *error,
                       bool *tableEmpty = nullptr);
    // What the finder says when a search lists nothing: the text found nowhere, or, when the
    // table is empty, that it is and where its rows come from.
    static QString noHitText(ZipPage page, const QString &text, bool tableEmpty);

    // The address a chosen row gives (callerDetail: the detail the record window holds).
    static ZipSeekResult choose(ZipPage page, const ZipSeekRow &row, const QString &callerDetail);

    // Looks a seven-character code ("123-456") up in the page's table, whole code only.
    // found: result filled, address2 = callerDetail (behind the rest of a lot-number address
    // too long for Address1, as splitLotAddress cuts it); a miss leaves result untouched.
    static bool lookupCode(ZipPage page, const QString &code, const QString &callerDetail, ZipSeekResult &result,
                           bool &found, QString *error);

    // Address parts.
    static QString lotAddress1(const QString &sido, const QString &gugun, const QString &dong);
    static QString roadAddress1(const QString &sido, const QString &gugun, const QString &dong, const QString &dname);
    static QString roadDetail(const QString &bname, const QString &dr);
    // A lot-number Address1 over kAddress1Bytes is cut there (never inside a character); the
    // rest leads the detail. A detail that already begins with that rest (picked before) is
    // not given it twice.
    static void splitLotAddress(QString &address1, const QString &callerDetail, QString &detail);

    // Grid heads and the cells of one row (rowNumber from 1), column 0 first.
    static QStringList heads(ZipPage page);
    static QStringList cells(ZipPage page, int rowNumber, const ZipSeekRow &row);
    // Grid columns that hold the postal code, the record number and the area code.
    static constexpr int kZipColumn = 1;
    static constexpr int kRecNoColumn = 3;
    static int areaColumn(ZipPage page) { return page == ZipPage::Lot ? 7 : 10; }
};

} // namespace dq
