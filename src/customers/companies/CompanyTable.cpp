/*
 * Computes the derived columns of a company row and locates its memo and picture, as functions
 * over a column map that keep no state. derivedColumns gathers the postal code and the three
 * search texts; each search text is joined in a fixed column order and cut to width last.
 */
#include "customers/companies/CompanyTable.h"

#include "Cp949.h"
#include "FolderListing.h"
#include "customers/CustomerNumbers.h"
#include "WinPath.h"
#include "uTableSchema.h"

namespace {

QString withoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

QString CompanyTable::mailingZip(const PersonFields &f)
{
    // The match is exact: "1 " with a trailing blank, or a missing DQM39, takes the head office's
    // DQM31.
    return f.value(QStringLiteral("DQM39")) == QLatin1String("1") ? f.value(QStringLiteral("DQM21"))
                                                                   : f.value(QStringLiteral("DQM31"));
}

QString CompanyTable::searchColumn64(const PersonFields &f)
{
    QString s;
    for (const char *c : {"DQC41", "DQC42", "DQC43", "DQC44"})
        s += f.value(QString::fromLatin1(c));
    // Blanks go before the cut, so they use up none of the 100 bytes.
    return dq::cp949::leftBytes(withoutBlanks(s), kSearch64Width);
}

QString CompanyTable::searchColumn65(const PersonFields &f)
{
    QString s;
    for (const char *c : {"DQM07", "DQM01", "DQC08", "DQC18", "DQM13"})
        s += f.value(QString::fromLatin1(c));
    // The comma is added for an empty column too, so neighbouring numbers never run together:
    // DQM01 "AB" and DQM12 "010-12" alone give "AB,01012,,,,,,".
    for (const char *c : {"DQM12", "DQM27", "DQM28", "DQM29", "DQM34", "DQM36", "DQM35"})
        s += QLatin1Char(',') + f.value(QString::fromLatin1(c));
    return dq::cp949::leftBytes(PersonTable::searchText(s), kSearch65Width);
}

QString CompanyTable::searchColumn66(const PersonFields &f)
{
    QString s;
    for (const char *c : {"DQM22", "DQM23", "DQM32", "DQM33"})
        s += f.value(QString::fromLatin1(c));
    return dq::cp949::leftBytes(withoutBlanks(s), kSearch66Width);
}

PersonFields CompanyTable::derivedColumns(const PersonFields &f)
{
    return {{QStringLiteral("DQM17"), mailingZip(f)},
            {QStringLiteral("DQM64"), searchColumn64(f)},
            {QStringLiteral("DQM65"), searchColumn65(f)},
            {QStringLiteral("DQM66"), searchColumn66(f)}};
}

QString CompanyTable::orderName(int order)
{
    static const char *const names[] = {"업체명순",   "고객분류순", "관리번호순", "구분코드순", "구분일자순",
                                        "D.M 우편순", "사업부순",   "본사순",     "기타사항순"};
    // The bound must equal the number of names above, since order - 1 indexes them; 0 and
    // OrderSearch (10) fall outside.
    if (order < 1 || order > kUserOrders)
        return QString();
    return QString::fromUtf8(names[order - 1]);
}

QString CompanyTable::memoPath(const QString &dataFolder, const QString &code)
{
    return dq::winJoin(dataFolder, CustomerNumbers::memoRelative(QStringLiteral("C"), code));
}

QString CompanyTable::picturePath(const QString &dataFolder, const QString &code)
{
    return dq::winJoin(dataFolder, CustomerNumbers::pictureRelative(QStringLiteral("C"), code));
}

QString CompanyTable::memoPath(FolderListing &names, const QString &code)
{
    return names.existing(CustomerNumbers::memoRelative(QStringLiteral("C"), code));
}

QString CompanyTable::picturePath(FolderListing &names, const QString &code)
{
    return names.existing(CustomerNumbers::pictureRelative(QStringLiteral("C"), code));
}

int CompanyTable::columnWidth(const QString &column)
{
    // An unknown table and an unknown column both end in 0, so 0 is no usable width.
    if (const dq::TableSchema *s = dq::findTableSchema(kTable))
        if (const dq::ColumnSchema *c = s->column(column))
            return c->width;
    return 0;
}
