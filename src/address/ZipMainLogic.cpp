/*
 * Carries one road-name row between the table and a plain record, and supplies the grid's columns
 * with their titles. read() fills the record with trimmed column texts; save() turns a record back
 * into column values and leaves the writing to AddressTableLogic::writeRow(). ETC is the one
 * written column the record lacks, so it is derived on the way out.
 */
#include "ZipMainLogic.h"

#include "Dataset.h"

namespace dq {

namespace {

QString zipMainTrimmedField(xbase::Dataset &table, const char *column)
{
    return table.field(QString::fromLatin1(column)).trimmed();
}

} // namespace

QString ZipMainLogic::etcOf(const ZipRecord &r)
{
    // District "강남구", no town and road "테헤란로" give "강남구 테헤란로"; a town would stand between them
    // with its own blank.
    QString etc = r.gugun.trimmed();
    if (!r.dong.trimmed().isEmpty())
        etc += u' ' + r.dong.trimmed();
    return etc + u' ' + r.dname.trimmed();
}

ZipRecord ZipMainLogic::read(xbase::Dataset &table)
{
    ZipRecord r;
    // Without a current row the caller gets an all-empty record, not an error.
    if (!AddressTableLogic::hasCurrentRow(table))
        return r;
    r.zipCode = zipMainTrimmedField(table, "ZIPCODE");
    r.sido = zipMainTrimmedField(table, "SIDO");
    r.gugun = zipMainTrimmedField(table, "GUGUN");
    r.dong = zipMainTrimmedField(table, "DONG");
    r.dcode = zipMainTrimmedField(table, "DCODE");
    r.dname = zipMainTrimmedField(table, "DNAME");
    r.dr = zipMainTrimmedField(table, "DR");
    r.bname = zipMainTrimmedField(table, "BNAME");
    r.ddd = zipMainTrimmedField(table, "DDD");
    return r;
}

bool ZipMainLogic::save(xbase::Dataset &table, AddressMode mode, const ZipRecord &r, QString *error,
                        const RowAsRead &asRead)
{
    // ETC is built anew on every save, so it follows a changed district, town or road name. The
    // other values go out as the record holds them, untrimmed.
    const AddressValues values = {
        {QStringLiteral("ZIPCODE"), r.zipCode}, {QStringLiteral("SIDO"), r.sido},   {QStringLiteral("GUGUN"), r.gugun},
        {QStringLiteral("DONG"), r.dong},       {QStringLiteral("DCODE"), r.dcode}, {QStringLiteral("DNAME"), r.dname},
        {QStringLiteral("DR"), r.dr},           {QStringLiteral("BNAME"), r.bname}, {QStringLiteral("DDD"), r.ddd},
        {QStringLiteral("ETC"), etcOf(r)},
    };
    return AddressTableLogic::writeRow(table, mode == AddressMode::New, values, error, asRead);
}

QStringList ZipMainLogic::gridColumns()
{
    return {QStringLiteral("ZIPCODE"), QStringLiteral("ETC"),   QStringLiteral("SIDO"), QStringLiteral("GUGUN"),
            QStringLiteral("DONG"),    QStringLiteral("DCODE"), QStringLiteral("DNAME"), QStringLiteral("DR"),
            QStringLiteral("BNAME"),   QStringLiteral("DDD")};
}

QStringList ZipMainLogic::gridTitles()
{
    // Titles pair with gridColumns() by position, ten each; a column added or moved there must be
    // added or moved here too.
    return {QStringLiteral("우편번호"), QStringLiteral("도로명주소"), QStringLiteral("시도"),
            QStringLiteral("구군"),     QStringLiteral("읍면"),       QStringLiteral("도로명코드"),
            QStringLiteral("도로명"),   QStringLiteral("대량배달처명"), QStringLiteral("법정동명"),
            QStringLiteral("DDD")};
}

} // namespace dq
