/*
 * Stores, searches and imports serial-number shipment rows, and reads the captions and input
 * switches of their screen from an INI file. importRow() writes through saveRow(), which sets the
 * nine entered columns first and then derives the search column from the row. searchCondition()
 * strips blanks the same way searchColumn() does, so the two must change together or stored rows
 * stop being found. The table must be open already, and on its first-serial order for an import.
 */
#include "customers/transactions/DQModelLogic.h"

#include "Condition.h"
#include "Dataset.h"
#include "ExcelTypes.h"
#include "foundation/RowChange.h"
#include "IniFile.h"
#include "xModule.h"

namespace {

QString settingsFile() { return xProgramLogPath(QStringLiteral("DQMODEL.INI")); }

QString setting(const QString &key, const QString &def)
{
    return dq::IniFile(settingsFile()).readString(QStringLiteral("FORM"), key, def);
}

} // namespace

// The fields are joined without a separator, so a search text can also match across the end of one
// field and the start of the next.
QString DQModelLogic::searchColumn(const Shipment &s)
{
    QString joined = s.firstSerial + s.model + s.standard + s.importer + s.dealerName + s.mapSerial;
    joined.remove(QLatin1Char(' '));
    return joined;
}

dq::xbase::Condition DQModelLogic::dealerCondition(const QString &dealerCode)
{
    return dq::xbase::Field(QStringLiteral("DQMODEL07")).equals(dealerCode);
}

Shipment DQModelLogic::readRow(dq::xbase::Dataset &t)
{
    auto f = [&](const char *c) { return t.field(QString::fromLatin1(c)); };
    return {f("DQMODEL01"), f("DQMODEL02"), f("DQMODEL03"), f("DQMODEL04"), f("DQMODEL05"),
            f("DQMODEL06"), f("DQMODEL07"), f("DQMODEL08"), f("DQMODEL09")};
}

bool DQModelLogic::saveRow(dq::xbase::Dataset &t, bool isNew, const Shipment &s, QString *error,
                           const dq::RowAsRead &asRead)
{
    if (isNew) {
        if (!t.appendBlank()) {
            if (error)
                *error = t.errorText();
            return false;
        }
    } else if (!dq::beginRowChange(t, QString(), QString(), error, asRead)) {
        return false;
    }
    const QList<QPair<const char *, QString>> values = {
        {"DQMODEL01", s.firstSerial}, {"DQMODEL02", s.lastSerial}, {"DQMODEL03", s.date},
        {"DQMODEL04", s.model},       {"DQMODEL05", s.standard},       {"DQMODEL06", s.importer},
        {"DQMODEL07", s.dealerCode},  {"DQMODEL08", s.dealerName}, {"DQMODEL09", s.mapSerial}};
    bool ok = true;
    // The first refused column stops the rest, since ok short-circuits each later setField().
    for (const auto &[column, value] : values)
        ok = ok && t.setField(QString::fromLatin1(column), value);
    // The search column from the values as stored.
    ok = ok && t.setField(QStringLiteral("DQMODEL66"), searchColumn(readRow(t)));
    if (!ok) {
        // The reason is read before takeBack(), so that undoing the row cannot replace it.
        if (error)
            *error = t.errorText();
        dq::takeBack(t);
        return false;
    }
    if (!dq::storeRow(t, error))
        return false;
    return true;
}

bool DQModelLogic::searchCondition(const QString &text, dq::xbase::Condition &condition)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    if (compact.isEmpty())
        return false;
    condition = dq::xbase::Field(QStringLiteral("DQMODEL66")).contains(compact);
    return true;
}

// Lower case counts as upper: "c" gives 7, ":" gives 0 and "0" gives -1.
int DQModelLogic::sortItemForKey(QChar key)
{
    const char16_t k = key.toUpper().unicode();
    if (k >= u'1' && k <= u'7')
        return k - u'0';
    if (k == u'8' || k == u'9' || (k >= u'A' && k <= u'E'))
        return 7;
    if (k > u'9' && k < u'A')
        return 0;
    return -1;
}

QString DQModelLogic::importRow(dq::xbase::Dataset &t, const QString &mode, const QStringList &cells, QString *error)
{
    auto cell = [&](int i) { return i < cells.size() ? cells[i].trimmed() : QString(); };
    const QString first = cell(0);
    if (xIsBlank(first))
        return QStringLiteral("E");
    QString date;
    if (!xImportDate(cell(2), &date))
        return QStringLiteral("B");
    // The seek also places the table: when it finds the serial, that row is the one saveRow()
    // overwrites below.
    const bool found = t.seekExact(first);
    if (found && (mode == QLatin1String("skip") || mode == QLatin1String("init")))
        return QStringLiteral("D");
    // The sheet has the map serial before the dealer and Shipment has it last, hence cell(6) at
    // the end. cell() trimmed the dealer code, so it is padded to 10 again to match the code as
    // stored.
    const Shipment s{first,   cell(1), date, cell(3), cell(4),
                     cell(5), xPadLeft(cell(7), 10), cell(8), cell(6)};
    // A row the table refused is counted as not stored, with the reason (a full disk), never
    // as an empty row.
    QString why;
    if (!saveRow(t, !found, s, &why)) {
        if (error)
            *error = why;
        return dq::excelFailedAnswer(why);
    }
    return QStringLiteral("N");
}

// For item 5, i is 1 and n is "05": CHK05 = "Y" takes the caption FLD05, or own[1] without one;
// otherwise standard[1] is shown. Items outside 4 to 6 give an empty caption.
QString DQModelLogic::title(int item)
{
    static const char *standard[] = {"모 델 명", "제품사양", "수 입 원"};
    static const char *own[] = {"기 기 명", "제조회사", "수 입 상"};
    const int i = item - 4;
    if (i < 0 || i > 2)
        return {};
    const QString n = QString::number(item, 10).rightJustified(2, QLatin1Char('0'));
    if (setting(QStringLiteral("CHK") + n, QStringLiteral("N")) == QLatin1String("Y"))
        return setting(QStringLiteral("FLD") + n, QString::fromUtf8(own[i]));
    return QString::fromUtf8(standard[i]);
}

bool DQModelLogic::alphanumeric(int item)
{
    const QString n = QString::number(item, 10).rightJustified(2, QLatin1Char('0'));
    return setting(QStringLiteral("ENG") + n, QStringLiteral("N")) == QLatin1String("Y");
}
