/*
 * Converts between table rows and PostRecord and derives the computed columns. read() supplies
 * trimmed values, from which newStart() prepares an entry form. save() and rebuild() both take ETC
 * from etcOf(), so the search text follows one rule however a row is written. No state is kept
 * here; the work happens on the caller's Dataset and moves its current row.
 */
#include "PostMainLogic.h"

#include "AddressAreaCode.h"
#include "Cp949.h"
#include "Dataset.h"

namespace dq {

namespace {

QString trimmedField(xbase::Dataset &table, const char *column)
{
    return table.field(QString::fromLatin1(column)).trimmed();
}

// The outer trim removes the joining blank when either side is empty: "서울" and " " give "서울".
QString joinTrimmed(const QString &head, const QString &part)
{
    return (head + u' ' + part.trimmed()).trimmed();
}

AddressValues valuesOf(const PostRecord &r)
{
    return {{QStringLiteral("ZIPCODE"), r.zipCode}, {QStringLiteral("SIDO"), r.sido},
            {QStringLiteral("GUGUN"), r.gugun},     {QStringLiteral("DONG"), r.dong},
            {QStringLiteral("BUNJI"), r.bunji},     {QStringLiteral("DDD"), r.ddd},
            {QStringLiteral("ETC"), PostMainLogic::etcOf(r)}};
}

} // namespace

QString PostMainLogic::etcOf(const PostRecord &record)
{
    QString etc = record.sido.trimmed();
    if (etc == u"세종")
        etc = QStringLiteral("세종시");
    etc = joinTrimmed(etc, record.gugun);
    etc = joinTrimmed(etc, record.dong);
    return joinTrimmed(etc, record.bunji);
}

// Without a current row the result is a record of empty texts.
PostRecord PostMainLogic::read(xbase::Dataset &table)
{
    PostRecord r;
    if (!AddressTableLogic::hasCurrentRow(table))
        return r;
    r.zipCode = trimmedField(table, "ZIPCODE");
    r.sido = trimmedField(table, "SIDO");
    r.gugun = trimmedField(table, "GUGUN");
    r.dong = trimmedField(table, "DONG");
    r.bunji = trimmedField(table, "BUNJI");
    r.ddd = trimmedField(table, "DDD");
    return r;
}

// With autoInput, "135-080" becomes "135-   " and positions 4 to 6 are selected, so typing
// replaces the three blanks.
PostMainLogic::NewStart PostMainLogic::newStart(const PostRecord &current, bool autoInput)
{
    NewStart s;
    if (autoInput) {
        s.record = current;
        s.record.zipCode = current.zipCode.left(3) + QStringLiteral("-   ");
        s.selStart = 4;
        s.selLength = 3;
    } else {
        s.record.zipCode = current.zipCode;
        s.record.sido = QStringLiteral("    ");
        s.record.gugun = s.record.dong = s.record.bunji = s.record.ddd = QStringLiteral(" ");
    }
    return s;
}

bool PostMainLogic::save(xbase::Dataset &table, AddressMode mode, const PostRecord &record, bool autoModify,
                         QString *error, const RowAsRead &asRead)
{
    if (!AddressTableLogic::writeRow(table, mode == AddressMode::New, valuesOf(record), error, asRead))
        return false;
    // The move happens only after a successful write; a failed one leaves the row current.
    if (autoModify && mode == AddressMode::Change) {
        table.next();
        if (table.eof())
            table.last();
    }
    return true;
}

QString PostMainLogic::rebuildQuestion()
{
    return QStringLiteral("이 작업은 지역번호(DDD)와 행정단위주소를 재구성합니다.\r평상시는 이 작업을 하실 필요가 없습니다"
                          "\r\r확실히 실행하겠습니까?");
}

QString PostMainLogic::rebuildTitle() { return QStringLiteral("우편번호 지역번호 재구성작업"); }

bool PostMainLogic::rebuild(xbase::Dataset &table, const std::function<void(uint32_t)> &step, QString *error)
{
    const int savedOrder = table.order();
    bool ok = table.setOrder(0);
    // Order 0 walks by record number, so rewriting a column cannot move a row to another place in
    // the walk.
    for (ok = ok && table.first(); ok && !table.eof() && table.recNo() != 0; table.next()) {
        PostRecord r = read(table);
        // Six bytes are three Hangul syllables in CP949, enough for "종로구".
        r.ddd = areaCodeForProvince(r.sido, cp949::leftBytes(r.gugun, 6));
        if (!table.lockRecord() || !table.setField(QStringLiteral("DDD"), r.ddd)
            || !table.setField(QStringLiteral("ETC"), etcOf(r)) || !table.unlockRecord() || !table.commit()) {
            ok = false;
            break;
        }
        if (step)
            step(table.recNo());
    }
    // An empty table leaves first() with no row: nothing to do, not a failure.
    if (!ok && table.lastError().ok())
        ok = true;
    if (!ok && error)
        *error = table.errorText();
    // The failing row may still be locked with unsaved values; both are undone before the old
    // order returns.
    if (!ok && table.isRecordLocked()) {
        table.cancelChanges();
        table.unlockRecord();
    }
    table.setOrder(savedOrder);
    return ok;
}

// Fields and captions alternate: c[0] is "ZIPCODE", c[1] its caption "우편번호", c[2] "SIDO".
TCellArray PostMainLogic::excelColumns()
{
    TCellArray c;
    const char16_t *pairs[][2] = {{u"ZIPCODE", u"우편번호"}, {u"SIDO", u"시도"}, {u"GUGUN", u"구군"},
                                  {u"DONG", u"동"},          {u"BUNJI", u"번지"}, {u"DDD", u"지역번호"},
                                  {u"ETC", u"주소"}};
    int i = 0;
    for (const auto &p : pairs) {
        c[i++] = QString::fromUtf16(p[0]);
        c[i++] = QString::fromUtf16(p[1]);
    }
    return c;
}

} // namespace dq
