/*
 * Imports a sheet of persons into the customer table and tells beforehand what a fresh start would
 * delete. Run lets customerimport::run supply the window, and prepare connects it: rowRoutine
 * leads a sheet row to ImportRow, and the callbacks sheetTitle and sheetNumbers read the window's
 * sheet. For the fresh start, initQuestion counts what belongs to numbers the sheet lacks, and
 * clearOldNumbers removes them; both take their list from leavingNumbers, so the question and the
 * removal follow the same rule.
 */
#include "customers/persons/uDQMimport.h"

#include "customers/CustomerImport.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "customers/persons/PersonTable.h"
#include "TFormExcel2DBF.h"
#include "TFormExcel2Stat.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <iterator>

using dq::xbase::Dataset;

namespace {

// The sheet's one date column (DQM07).
constexpr int kPersonDateCell = 4;

} // namespace

QString TDQMimport::cleaned(const QString &cell) { return customerimport::cleaned(cell); }

bool TDQMimport::exportLayout(const std::function<QString(int column)> &title)
{
    // An unset title function counts as the ordinary layout. Columns are counted from 1 here.
    return title && title(37).trimmed() == QStringLiteral("기타사항(1)");
}

void TDQMimport::ImportRow(const QString &mode, const TExcelCells &cells, QString &answer)
{
    using customerimport::Clean;
    // The ledger's export has no unused column before the notes: they begin one column early.
    const int notes = exportLayout(sheetTitle) ? 37 : 38;
    answer = customerimport::importRow(Table, PersonTable::OrderCode, QStringLiteral("M"), sides_, mode, cells,
                                      [&](const QString &code) {
        // Cells 19, 20, 28 and 29 are left out because the address pairs are joined and split
        // again below. With notes at 37 the schools fall on cells 45 to 49, with 38 on cells 46 to
        // 50.
        PersonFields row = customerimport::mapped(
            cells, {
                       {2, "DQM01", Clean::Plain},      {3, "DQM02", Clean::Plain},      {4, "DQM07", Clean::Date},
                       {5, "DQM04", Clean::Plain},      {6, "DQM09", Clean::Plain},      {7, "DQM08", Clean::Plain},
                       {8, "DQM06", Clean::Plain},      {9, "DQM03", Clean::Plain},      {10, "DQM19", Clean::Plain},
                       {11, "DQM20", Clean::Plain},     {12, "DQM12", Clean::TrimPhone}, {13, "DQM13", Clean::TrimPhone},
                       {14, "DQM62", Clean::Plain},     {15, "DQM63", Clean::Plain},     {16, "DQM18", Clean::Plain},
                       {17, "DQM40", Clean::Plain},     {18, "DQM31", Clean::Trim},      {21, "DQM34", Clean::TrimPhone},
                       {22, "DQM36", Clean::Phone},     {23, "DQM35", Clean::TrimPhone}, {24, "DQM24", Clean::Plain},
                       {25, "DQM25", Clean::Trim},      {26, "DQM26", Clean::Plain},     {27, "DQM21", Clean::Trim},
                       {30, "DQM27", Clean::TrimPhone}, {31, "DQM29", Clean::TrimPhone}, {32, "DQM28", Clean::TrimPhone},
                       {33, "DQM58", Clean::Plain},     {34, "DQM59", Clean::Plain},     {35, "DQM39", Clean::Plain},
                       {36, "DQM49", Clean::Plain},
                       {notes, "DQM10", Clean::Plain},     {notes + 1, "DQM15", Clean::Plain},
                       {notes + 2, "DQM41", Clean::Plain}, {notes + 3, "DQM43", Clean::Plain},
                       {notes + 4, "DQM11", Clean::Plain}, {notes + 5, "DQM16", Clean::Plain},
                       {notes + 6, "DQM42", Clean::Plain}, {notes + 7, "DQM44", Clean::Plain},
                       {notes + 8, "DQM71", Clean::Plain}, {notes + 9, "DQM72", Clean::Plain},
                       {notes + 10, "DQM73", Clean::Plain}, {notes + 11, "DQM74", Clean::Plain},
                       {notes + 12, "DQM75", Clean::Plain},
                   });
        row.insert(QStringLiteral("DQM05"), code);
        auto cell = [&](int n) { return cleaned(customerimport::cell(cells, n)); };
        // The sheet's own division into two cells is not kept: the joined address is cut anew by
        // xSplitAddress into part 1 and part 2.
        const QString home = cell(19) + QLatin1Char(' ') + cell(20);
        row.insert(QStringLiteral("DQM32"), xSplitAddress(home, 1));
        row.insert(QStringLiteral("DQM33"), xSplitAddress(home, 2));
        const QString work = cell(28) + QLatin1Char(' ') + cell(29);
        row.insert(QStringLiteral("DQM22"), xSplitAddress(work, 1));
        row.insert(QStringLiteral("DQM23"), xSplitAddress(work, 2));

        // The values as the table holds them, for the search columns.
        for (auto it = row.begin(); it != row.end(); ++it)
            it.value() = PersonTable::fitColumn(it.key(), it.value());
        // DQM17 is a copy of DQM21 when DQM39 is "1" and of DQM31 otherwise, an empty DQM39
        // included. It is inserted after the fitting loop, so it is fitted on its own.
        const bool workMail = row.value(QStringLiteral("DQM39")).trimmed() == QLatin1String("1");
        row.insert(QStringLiteral("DQM17"),
                   PersonTable::fitColumn(QStringLiteral("DQM17"),
                                          row.value(workMail ? QStringLiteral("DQM21") : QStringLiteral("DQM31"))));
        // These come last because they are built from columns set above, such as the split
        // addresses; built before the fitting loop they could hold text that the table cuts off.
        row.insert(QStringLiteral("DQM65"), PersonTable::searchColumn65(row));
        row.insert(QStringLiteral("DQM66"), PersonTable::searchColumn66(row));
        row.insert(QStringLiteral("DQM67"), PersonTable::searchColumn67(row));
        return row;
    }, {kPersonDateCell});
}

void TDQMimport::rowRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer)
{
    // The void pointer must be the TDQMimport that prepare passed as this; the cast cannot check
    // it.
    static_cast<TDQMimport *>(importer)->ImportRow(mode, cells, answer);
}

namespace {

using Opener = bool (*)(const QString &, Dataset &, bool, bool);
// The side tables the question counts rows of: rows whose key begins with (prefix +) the number.
const struct {
    Opener open;
    // Names the index tag and also the key field, which the counting loop reads under the same
    // name.
    const char *tag;
    const char *prefix;
} kCounted[] = {{&OpenTableDQCCM, "DQCCM01", ""}, {&OpenTableDQMS, "DQMS01", "M"}, {&OpenTableDQFAM, "DQFAM01", "M"}};

} // namespace

QStringList TDQMimport::leavingNumbers() const
{
    if (!Table || !Table->isOpen())
        return {};
    return customerimport::leavingNumbers(*Table, sheetNumbers ? sheetNumbers() : QStringList());
}

void TDQMimport::countLeaving(Leaving *count) const
{
    if (!Table || !Table->isOpen())
        return;
    const QString folder = Table->folder();
    const QStringList codes = leavingNumbers();
    // Same order and length as kCounted: DQCCM, DQMS, DQFAM. A table added there needs its counter
    // here.
    int *sideCounts[] = {&count->insurance, &count->anniversaries, &count->family};
    for (size_t side = 0; side < std::size(kCounted); ++side) {
        Dataset t; // a table that cannot be opened counts nothing; the removal tells why
        if (!kCounted[side].open(folder, t, false, false) || !t.setOrder(QString::fromLatin1(kCounted[side].tag)))
            continue;
        for (const QString &code : codes) {
            const QString key = QString::fromLatin1(kCounted[side].prefix) + code;
            // seek goes to a row of the key and next walks on in tag order, where rows with equal
            // beginnings lie together, so the first other key ends the count.
            for (bool found = t.seek(key); found && !t.eof() && t.recNo() != 0 && !t.isDeleted()
                                            && t.field(QString::fromLatin1(kCounted[side].tag)).startsWith(key);
                 found = t.next())
                ++*sideCounts[side];
        }
    }
    customerimport::countFiles(folder, QStringLiteral("M"), codes, &count->memos, &count->pictures);
    count->numbers = int(codes.size());
}

QString TDQMimport::initQuestion()
{
    Leaving going;
    countLeaving(&going);
    QString text = QStringLiteral("기존 자료를 모두 삭제하고 초기화합니다.\r\r");
    // Each arg fills the lowest marker left, so the calls must stay in the order of %1 to %6:
    // numbers, memos, pictures, anniversaries, family, insurance.
    if (going.numbers > 0)
        text += QStringLiteral("엑셀에 없는 관리번호 %1명의 자료와 함께\r메모 %2개, 사진 %3개, 기념일 %4개, 가족 %5명, 보험(차량) %6건이 삭제됩니다.\r"
                               "(거래내역, 기타내역, 사업자정보, 문서목록 등 그 밖의 관련 자료도 함께 삭제됩니다.)\r")
                    .arg(going.numbers)
                    .arg(going.memos)
                    .arg(going.pictures)
                    .arg(going.anniversaries)
                    .arg(going.family)
                    .arg(going.insurance);
    text += QStringLiteral("엑셀에 있는 관리번호의 메모, 사진, 기념일, 가족, 보험(차량) 자료는 그대로 둡니다.\r\r확실히 진행하겠습니까 ?");
    return text;
}

QString TDQMimport::clearOldNumbers()
{
    if (!Table || !Table->isOpen())
        return QString();
    return customerimport::dropNumbers(Table->folder(), QStringLiteral("M"), leavingNumbers(), QStringLiteral("DQM"));
}

void TDQMimport::prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink)
{
    customerimport::prepare(window, sink, this, &TDQMimport::rowRoutine,
                            {Table, QStringLiteral("M"), {kPersonDateCell}, [this] { return clearOldNumbers(); }});
    // This function and the next hold a reference to window, so they may be called only while it
    // lives. Column 37 of the sheet is cell 36 in row 0, the title row.
    sheetTitle = [&window](int column) { return window.logic().sheet().text(0, column - 1); };
    sheetNumbers = [&window] { return customerimport::sheetNumbers(window.logic().sheet()); };
    // Counted when the window asks, not now, so the figures fit the sheet loaded by then.
    window.InitQuestion = [this] { return initQuestion(); };
}

void TDQMimport::Run(QWidget *parent)
{
    customerimport::run(Table, PersonTable::OrderCode, parent,
                        [this](TFormExcel2DBF &window, dq::DatasetExcelTable &sink) { prepare(window, sink); });
}
