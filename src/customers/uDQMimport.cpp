/*
 * Turns workbook rows into records of the open person table and, before a full reload, clears what
 * belongs to the old customer numbers elsewhere. Run selects the number order and shows the import
 * window, which gets its callbacks from prepare. ImportRow builds the whole record in memory and
 * writes to the table only afterwards, so a row refused as empty or existing changes no record. It
 * answers F for a failure, E for an empty row, D for an existing number and N for a stored row.
 */
#include "uDQMimport.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "PersonTable.h"
#include "TFormExcel2DBF.h"
#include "TFormExcel2Stat.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QFile>

using dq::xbase::Dataset;

namespace {

// How a cell is treated on its way into a column: Plain takes it unchanged, Trim goes through
// cleaned, Phone through xPhoneFormat, TrimPhone through both in that order, and Date through
// xNormalizeDate.
enum Clean { Plain, Trim, TrimPhone, Phone, Date };

struct Mapping {
    int cell; // 1-based sheet column
    const char *column;
    Clean clean;
};

// Cells 1, 19, 20, 28 and 29 are absent because ImportRow handles the number and the two addresses
// itself; cell 37 is not read.
const Mapping kMappings[] = {
    {2, "DQM01", Plain},      {3, "DQM02", Plain},      {4, "DQM07", Date},       {5, "DQM04", Plain},
    {6, "DQM09", Plain},      {7, "DQM08", Plain},      {8, "DQM06", Plain},      {9, "DQM03", Plain},
    {10, "DQM19", Plain},     {11, "DQM20", Plain},     {12, "DQM12", TrimPhone}, {13, "DQM13", TrimPhone},
    {14, "DQM62", Plain},     {15, "DQM63", Plain},     {16, "DQM18", Plain},     {17, "DQM40", Plain},
    {18, "DQM31", Trim},      {21, "DQM34", TrimPhone}, {22, "DQM36", Phone},     {23, "DQM35", TrimPhone},
    {24, "DQM24", Plain},     {25, "DQM25", Trim},      {26, "DQM26", Plain},     {27, "DQM21", Trim},
    {30, "DQM27", TrimPhone}, {31, "DQM29", TrimPhone}, {32, "DQM28", TrimPhone}, {33, "DQM58", Plain},
    {34, "DQM59", Plain},     {35, "DQM39", Plain},     {36, "DQM49", Plain},     {38, "DQM10", Plain},
    {39, "DQM15", Plain},     {40, "DQM41", Plain},     {41, "DQM43", Plain},     {42, "DQM11", Plain},
    {43, "DQM16", Plain},     {44, "DQM42", Plain},     {45, "DQM44", Plain},     {46, "DQM71", Plain},
    {47, "DQM72", Plain},     {48, "DQM73", Plain},     {49, "DQM74", Plain},     {50, "DQM75", Plain},
};

} // namespace

// Trims first and then drops a single leading question mark, so " ?ab" becomes "ab", while "? ab"
// keeps the blank that followed the mark.
QString TDQMimport::cleaned(const QString &cell)
{
    QString t = cell.trimmed();
    if (t.startsWith(QLatin1Char('?')))
        t.remove(0, 1);
    return t;
}

void TDQMimport::ImportRow(const QString &mode, const TExcelCells &cells, QString &answer)
{
    if (!Table || !Table->isOpen()) {
        answer = QStringLiteral("F");
        return;
    }
    Dataset &t = *Table;
    auto cell = [&](int n) { return cells[size_t(n - 1)]; };
    if (xIsBlank(cell(1))) {
        answer = QStringLiteral("E");
        return;
    }
    const QString code = PersonTable::padCode(cell(1));
    // Mode "init" reopens the emptied table in record order: the number is sought in its tag.
    if (t.order() != PersonTable::OrderCode && !t.setOrder(PersonTable::OrderCode)) {
        answer = QStringLiteral("F");
        return;
    }
    // The number is sought over its full width, so "1" never finds "10".
    if (mode != QLatin1String("over") && t.seekExact(code)) {
        answer = QStringLiteral("D");
        return;
    }

    PersonFields row;
    row.insert(QStringLiteral("DQM05"), code);
    for (const Mapping &m : kMappings) {
        const QString raw = cell(m.cell);
        QString v;
        switch (m.clean) {
        case Plain: v = raw; break;
        case Trim: v = cleaned(raw); break;
        case TrimPhone: v = xPhoneFormat(cleaned(raw)); break;
        case Phone: v = xPhoneFormat(raw); break;
        case Date: v = xNormalizeDate(raw); break;
        }
        row.insert(QString::fromLatin1(m.column), v);
    }
    // The two address cells are joined and split again, so xSplitAddress, not the sheet's column
    // boundary, decides what goes into each column. The work address below is treated the same
    // way.
    const QString home = cleaned(cell(19)) + QLatin1Char(' ') + cleaned(cell(20));
    row.insert(QStringLiteral("DQM32"), xSplitAddress(home, 1));
    row.insert(QStringLiteral("DQM33"), xSplitAddress(home, 2));
    const QString work = cleaned(cell(28)) + QLatin1Char(' ') + cleaned(cell(29));
    row.insert(QStringLiteral("DQM22"), xSplitAddress(work, 1));
    row.insert(QStringLiteral("DQM23"), xSplitAddress(work, 2));

    // The values as the table holds them, for the search columns.
    for (auto it = row.begin(); it != row.end(); ++it)
        it.value() = PersonTable::fitColumn(it.key(), it.value());
    // DQM17 repeats one of two columns: with "1" in DQM39 it takes DQM21, with "2" or a blank it
    // takes DQM31. It has to be set after the fitting loop, because it copies the fitted value.
    const bool workMail = row.value(QStringLiteral("DQM39")).trimmed() == QLatin1String("1");
    row.insert(QStringLiteral("DQM17"), PersonTable::fitColumn(QStringLiteral("DQM17"),
                                                               row.value(workMail ? QStringLiteral("DQM21") : QStringLiteral("DQM31"))));
    row.insert(QStringLiteral("DQM65"), PersonTable::searchColumn65(row));
    row.insert(QStringLiteral("DQM66"), PersonTable::searchColumn66(row));
    row.insert(QStringLiteral("DQM67"), PersonTable::searchColumn67(row));

    // In mode "over" an existing number is locked and rewritten; a number that is not found gets a
    // new record. The first failing setField ends the loop, since ok is part of its condition.
    bool ok = t.seekExact(code) ? t.lockRecord() : t.appendBlank();
    for (auto it = row.cbegin(); ok && it != row.cend(); ++it)
        ok = t.setField(it.key(), it.value());
    ok = ok && t.unlockRecord() && t.commit();
    if (!ok) {
        // Pending values are dropped before the lock is released, so a half-filled record is not
        // left to be written.
        t.cancelChanges();
        t.unlockRecord();
        answer = QStringLiteral("F");
        return;
    }
    answer = QStringLiteral("N");
}

void TDQMimport::rowRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer)
{
    static_cast<TDQMimport *>(importer)->ImportRow(mode, cells, answer);
}

// Returns an empty text on success and otherwise the message for the user. The numbers are
// gathered first, in record order and without deleted or blank ones, and are kept untrimmed
// because they form the beginning of the side tables' keys.
QString TDQMimport::clearOldNumbers()
{
    if (!Table || !Table->isOpen())
        return QString();
    const QString folder = Table->folder();
    QStringList codes;
    {
        const int order = Table->order();
        Table->setOrder(0);
        for (bool more = Table->first(); more && !Table->eof(); more = Table->next())
            if (!Table->isDeleted() && !Table->field(QStringLiteral("DQM05")).trimmed().isEmpty())
                codes << Table->field(QStringLiteral("DQM05"));
        Table->setOrder(order);
    }
    // Rows of the side tables whose key begins with one of the old numbers.
    using Opener = bool (*)(const QString &, Dataset &, bool, bool);
    // The tag names both the index order and the key field, and the loop uses it for both. A
    // number stored as 00012 is sought as 00012 in DQCCM and as M00012 in DQMS.
    const struct {
        Opener open;
        const char *tag;
        const char *prefix;
    } sides[] = {{&OpenTableDQCCM, "DQCCM01", ""}, {&OpenTableDQMS, "DQMS01", "M"}};
    for (const auto &side : sides) {
        Dataset t;
        if (!side.open(folder, t, true, false) || !t.setOrder(QString::fromLatin1(side.tag)))
            return xOpenTableMessage(t).isEmpty() ? t.errorText() : xOpenTableMessage(t);
        for (const QString &code : codes) {
            const QString key = QString::fromLatin1(side.prefix) + code;
            // Each pass seeks afresh after a deletion. The tests after the seek end the loop on a
            // row that is already deleted or whose key does not begin with the number; without
            // them it could repeat endlessly or delete another customer's row.
            while (t.seek(key) && !t.eof() && t.recNo() != 0 && !t.isDeleted()
                   && t.field(QString::fromLatin1(side.tag)).startsWith(key)) {
                if (!t.lockRecord() || !t.deleteRecord() || !t.unlockRecord() || !t.commit())
                    return t.errorText();
            }
        }
    }
    for (const QString &code : codes) {
        for (const QString &file : {PersonTable::memoPath(folder, code), PersonTable::picturePath(folder, code)})
            if (QFile::exists(file) && !QFile::remove(file))
                return QStringLiteral("파일을 지울 수 없습니다.\r%1").arg(file);
    }
    Dataset events;
    if (!xEventOpen(folder, events, true, false)
        || !xEventAdd(QStringLiteral("DQM"), QStringLiteral("정리"), QStringLiteral("EXCEL"), QString(), events))
        return QStringLiteral("작업기록을 남길 수 없어 초기화하지 않았습니다.");
    return QString();
}

void TDQMimport::prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink)
{
    window.HintText = QStringLiteral("표준 엑셀포맷을 지원합니다.");
    window.Importer = this;
    window.RowCallback = &TDQMimport::rowRoutine;
    window.Table = &sink;
    window.BeforeEmpty = [this] { return clearOldNumbers(); };
    window.AskMode = [&window] {
        const dq::ExcelImportMode mode = TFormExcel2Stat::ask(&window);
        // Init removes the stored customers, so it is refused here, before any row is read, when
        // the user lacks the delete right.
        if (mode == dq::ExcelImportMode::Init && !xRightDelete()) {
            xMessage(QStringLiteral("자료를 모두 지우고 불러오려면 삭제권한이 있어야 합니다.\r\r확인 후 다시 작업바랍니다."));
            return dq::ExcelImportMode::Stop;
        }
        return mode;
    };
}

void TDQMimport::Run(QWidget *parent)
{
    if (!Table || !Table->isOpen())
        return;
    const int oldOrder = Table->order();
    Table->setOrder(PersonTable::OrderCode);
    dq::DatasetExcelTable sink(Table);
    TFormExcel2DBF window(parent);
    prepare(window, sink);
    window.exec();
    if (Table->isOpen())
        Table->setOrder(oldOrder);
}
