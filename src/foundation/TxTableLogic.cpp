/*
 * Reads one list, or two parallel columns, of a shared table into memory and writes it back one
 * locked record at a time. load() fills three parallel containers, the record numbers and two
 * string lists, and the calls that go to a certain row get its record number from recNo(). Insert,
 * delete and import load first and then pass the rows to writeRow(), which compares stored and
 * shown text under the lock before it writes. TxTableDataLogic sits on top and keeps only the
 * editor's mode, which follows the outcome of those calls.
 */
#include "TxTableLogic.h"

#include "Dataset.h"
#include "RowChange.h"
#include "xModule.h" // xIntToStrPad

#include <QHash>
#include <algorithm>

namespace dq {

namespace {

const QString kDefaultCaption = QStringLiteral(" 테이블");

// Built on the first call and shared afterwards. The keys are upper case, so a lookup must use the
// upper-cased request, as forField() does.
const QHash<QString, QString> &captions()
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("DQM04"), QStringLiteral(" 분류")},
        {QStringLiteral("DQM26"), QStringLiteral(" 직책")},
        {QStringLiteral("IP032"), QStringLiteral(" 가족관계")},
        {QStringLiteral("DQLST03"), QStringLiteral(" 거래내용")},
        {QStringLiteral("YQM03"), QStringLiteral(" 모델명")},
        {QStringLiteral("YQM04"), QStringLiteral(" 제품사양")},
        {QStringLiteral("DQFRONT06"), QStringLiteral(" 상담제목")},
        {QStringLiteral("DQFRONT09"), QStringLiteral(" 처 리 자")},
        {QStringLiteral("DQFRONT11"), QStringLiteral(" 기타사항1")},
        {QStringLiteral("DQFRONT13"), QStringLiteral(" 기타사항2")},
        {QStringLiteral("DQFRONT14"), QStringLiteral(" 기타사항3")},
        {QStringLiteral("DQFRONT15"), QStringLiteral(" 기타사항4")},
        {QStringLiteral("DQFRONT16"), QStringLiteral(" 기타사항5")},
        {QStringLiteral("DQCCM21"), QStringLiteral(" 보험종류")},
        {QStringLiteral("DQB021"), QStringLiteral(" 금전적요")},
        {QStringLiteral("DQB022"), QStringLiteral(" 예금적요")},
    };
    return map;
}

// Only the tail is cut: leading blanks are part of an entry. writeRecord() compares entries in
// this form, so stored and shown text must both pass through here.
QString rightTrimmed(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

} // namespace

QStringList TxTableList::columns() const
{
    QStringList out{column1};
    if (twoColumns())
        out << column2;
    return out;
}

TxTableList TxTableList::forField(const QString &fieldName)
{
    TxTableList list;
    // Normalised first, so that " dqb021 " finds both the two-column case and its caption.
    list.request = fieldName.trimmed().toUpper();
    if (list.request == QLatin1String("DQB021")) {
        list.column1 = QStringLiteral("DQB0211");
        list.column2 = QStringLiteral("DQB0212");
    } else {
        list.column1 = list.request;
    }
    // Looked up by the request and not by column1, since the pair is listed under DQB021 and not
    // under DQB0211.
    list.caption = captions().value(list.request, kDefaultCaption);
    return list;
}

// Nothing is read here: rowCount() is 0 until load() has run, so calls that take a row find none
// before that.
TxTableLogic::TxTableLogic(xbase::Dataset *table, TxTableList list)
    : table_(table)
    , list_(std::move(list))
{
}

// The result is false in every case, so callers can end with it. A null table adds no reason,
// which lets load() report a table that was never given.
bool TxTableLogic::fail(const QString &what)
{
    const QString reason = table_ ? table_->errorText() : QString();
    error_ = reason.isEmpty() ? what : what + QStringLiteral("\r\r") + reason;
    return false;
}

bool TxTableLogic::load()
{
    error_.clear();
    // Cleared together, because one row index addresses all three containers.
    recnos_.clear();
    entries1_.clear();
    entries2_.clear();
    if (!table_ || !table_->isOpen())
        return fail(QStringLiteral("테이블(DQWITH.DBF)을 열 수 없습니다."));
    const int col1 = table_->fieldIndex(list_.column1);
    // -1 also stands for "no second column", so the check below asks twoColumns() before it takes
    // -1 for a missing field.
    const int col2 = list_.twoColumns() ? table_->fieldIndex(list_.column2) : -1;
    if (col1 < 0 || (list_.twoColumns() && col2 < 0))
        return fail(QStringLiteral("테이블(DQWITH.DBF)에 [") + list_.request + QStringLiteral("] 항목이 없습니다."));

    // Record order, whatever order another caller left set.
    if (table_->order() != 0 && !table_->setOrder(0))
        return fail(QStringLiteral("테이블(DQWITH.DBF)을 읽을 수 없습니다."));
    std::vector<uint32_t> recnos;
    if (!table_->readRowNumbers(recnos))
        return fail(QStringLiteral("테이블(DQWITH.DBF)을 읽을 수 없습니다."));
    xbase::Dataset::ListRow row;
    for (uint32_t recno : recnos) {
        if (!table_->readRow(recno, row))
            return fail(QStringLiteral("테이블(DQWITH.DBF)을 읽을 수 없습니다."));
        // Reached only after the row was read, so a failure midway leaves the three containers
        // equally long.
        recnos_.push_back(recno);
        entries1_ << rightTrimmed(table_->rowField(row, col1));
        // The empty placeholder keeps entries2_ as long as entries1_, so the other methods can
        // index both without asking for the mode.
        entries2_ << (col2 >= 0 ? rightTrimmed(table_->rowField(row, col2)) : QString());
    }
    return true;
}

QString TxTableLogic::entry(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return column == 0 ? entries1_.at(row) : entries2_.at(row);
}

uint32_t TxTableLogic::recNo(int row) const
{
    // Record numbers start at 1, which leaves 0 free to mean "no such row"; choose(), reread() and
    // writeRow() test for it before they go to the table.
    return row >= 0 && row < rowCount() ? recnos_[size_t(row)] : 0;
}

QString TxTableLogic::seqText(int row) { return xIntToStrPad(row + 1, 4); }

int TxTableLogic::search(const QString &text, int from, bool beginsOnly) const
{
    const QString wanted = text.trimmed();
    const int count = rowCount();
    // With 50 rows, "/12" gives row 11, while "/0" and "/51" give 50, the value for no hit. A lone
    // "/" or a "/" without a valid number after it is searched as ordinary text.
    if (wanted.startsWith(QLatin1Char('/')) && wanted.size() > 1) {
        bool ok = false;
        const int number = wanted.mid(1).trimmed().toInt(&ok);
        if (ok)
            return number >= 1 && number <= count ? number - 1 : count;
    }
    // A start of -1 becomes 0. An empty text hits the first row looked at, since every string
    // contains and begins with it.
    for (int r = qMax(0, from); r < count; ++r) {
        const QString &e = entries1_.at(r);
        if (beginsOnly ? e.trimmed().startsWith(wanted) : e.contains(wanted))
            return r;
    }
    return count;
}

bool TxTableLogic::choose(int row, QString &value, QString &value2)
{
    const uint32_t recno = recNo(row);
    if (recno == 0 || !table_->go(recno))
        return false;
    value = table_->field(list_.column1).trimmed();
    value2 = list_.twoColumns() ? table_->field(list_.column2).trimmed() : QString();
    // field() hands back text only, so a failed read shows in lastError(). The two output values
    // have been set by then and count only when this is true.
    return table_->lastError().isOk();
}

// Renews the text that writeRecord() compares with, so a change begun after it is judged against
// the current record. When go() fails, the shown entries stay as they were.
bool TxTableLogic::reread(int row)
{
    const uint32_t recno = recNo(row);
    if (recno == 0 || !table_->go(recno))
        return false;
    entries1_[row] = rightTrimmed(table_->field(list_.column1));
    if (list_.twoColumns())
        entries2_[row] = rightTrimmed(table_->field(list_.column2));
    return table_->lastError().isOk();
}

// The comparison comes after the lock, so no other PC can save between the check and the write. A
// negative shownRow skips the comparison.
bool TxTableLogic::writeRecord(uint32_t recno, const QString &value, const QString &value2, int shownRow)
{
    if (!table_->go(recno) || !table_->lockRecord())
        return fail(QStringLiteral("자료를 저장할 수 없습니다."));
    // The lock read the row again: entries another PC saved since they were shown stay.
    if (shownRow >= 0
        && (rightTrimmed(table_->field(list_.column1)) != entries1_[shownRow]
            || (list_.twoColumns() && rightTrimmed(table_->field(list_.column2)) != entries2_[shownRow]))) {
        table_->cancelChanges();
        table_->unlockRecord();
        // The list now shows the other PC's text, and a second attempt is compared with that text.
        reread(shownRow);
        error_ = kRowChangedText;
        return false;
    }
    bool ok = table_->setField(list_.column1, value);
    if (ok && list_.twoColumns())
        ok = table_->setField(list_.column2, value2);
    if (!ok) {
        // Taken before the next two table calls, so that the text belongs to the failed
        // setField(); fail() would ask the table only after them.
        const QString reason = table_->errorText();
        table_->cancelChanges();
        table_->unlockRecord();
        error_ = QStringLiteral("자료를 저장할 수 없습니다.\r\r") + reason;
        return false;
    }
    if (!table_->unlockRecord() || !table_->commit())
        return fail(QStringLiteral("자료를 저장할 수 없습니다."));
    return true;
}

bool TxTableLogic::writeRow(int row, const QString &value, const QString &value2)
{
    error_.clear();
    const uint32_t recno = recNo(row);
    // The error text stays empty here, which sets a row outside the list apart from a write that
    // failed.
    if (recno == 0)
        return false;
    if (!writeRecord(recno, value, value2, row))
        return false;
    // Keep the shown entries as the table now holds them (cut to the column's width).
    entries1_[row] = rightTrimmed(table_->field(list_.column1));
    if (list_.twoColumns())
        entries2_[row] = rightTrimmed(table_->field(list_.column2));
    return true;
}

bool TxTableLogic::appendRow()
{
    error_.clear();
    if (!table_->appendBlank())
        return fail(QStringLiteral("자료를 추가할 수 없습니다."));
    // A blank row the disk refused is taken back: the next append does not store two.
    if (!storeRow(*table_, nullptr))
        return fail(QStringLiteral("자료를 추가할 수 없습니다."));
    // The reload gives the new record its row. It also replaces both entry lists, so a caller that
    // still needs the old ones must copy them first.
    return load();
}

// No record is put in the middle: one is added at the end, and the texts move down over the
// existing records.
int TxTableLogic::insertBlankAfter(int row)
{
    if (!load())
        return -1;
    const int count = rowCount();
    if (count >= kTxTableMaxRows) {
        error_ = QStringLiteral("테이블에는 1,999개까지만 등록할 수 있습니다.\r\r확인 후 다시 작업바랍니다.");
        return -1;
    }
    // -1 puts the blank at the top, and a row past the end is pulled back to the last one. On an
    // empty table both bounds are -1.
    row = qBound(-1, row, count - 1);
    // Copies are needed because appendRow() and writeRow() change the member lists while the shift
    // still reads the old text.
    const QStringList old1 = entries1_;
    const QStringList old2 = entries2_;
    if (!appendRow())
        return -1;
    // Example: A, B, C with row 0 is A, B, C, blank after the append. Row 1 then becomes blank,
    // row 2 gets B and row 3 gets C.
    const int blank = row + 1;
    // New list: old[0..row], blank, old[row+1..count-1]. Rows above the blank keep theirs.
    for (int r = blank; r < rowCount(); ++r) {
        const int from = r - 1;
        // value() gives an empty string past the end of the copy, which happens when the reload
        // shows more than one new row.
        const QString v1 = r == blank ? QString() : old1.value(from);
        const QString v2 = r == blank ? QString() : old2.value(from);
        // Rows that already hold the right text, such as the blanks after a short list, need no
        // lock and no write.
        if (v1 == entries1_.at(r) && v2 == entries2_.at(r))
            continue;
        if (!writeRow(r, v1, v2))
            return -1;
    }
    return blank;
}

// Each row takes the text of the one below it: A, B, C with row 0 becomes B, C, blank. No record
// is deleted, because the same records carry the other lists in their other columns.
bool TxTableLogic::removeEntry(int row)
{
    if (!load())
        return false;
    const int count = rowCount();
    if (row < 0 || row >= count)
        return false;
    const QStringList old1 = entries1_;
    const QStringList old2 = entries2_;
    for (int r = row; r < count; ++r) {
        const QString v1 = r + 1 < count ? old1.at(r + 1) : QString();
        const QString v2 = r + 1 < count ? old2.at(r + 1) : QString();
        if (v1 == entries1_.at(r) && v2 == entries2_.at(r))
            continue;
        if (!writeRow(r, v1, v2))
            return false;
    }
    return true;
}

bool TxTableLogic::importRows(const QList<QStringList> &rows, const std::function<void(int, int)> &progress)
{
    if (!load())
        return false;
    // The list's own export begins with its title line, which is empty: an empty first row
    // is that line and not an entry, so an exported list comes back as it was.
    const bool titled = !rows.isEmpty()
        && std::all_of(rows.first().cbegin(), rows.first().cend(), [](const QString &c) { return c.trimmed().isEmpty(); });
    // A first row without any cells also counts as the title line. With a title and 11 sheet rows,
    // 10 are taken, starting at sheet row 1.
    const int skip = titled ? 1 : 0;
    const int n = qMin(int(rows.size()) - skip, kTxTableImportMaxRows);
    // Sheet row k into list row k. The list row right after the sheet's last one is blanked,
    // so the imported list ends there; every row after it keeps its entry.
    for (int k = 0; k < n; ++k) {
        // k grows by one, so a single append is enough, and its reload makes row k known to
        // writeRow().
        if (k >= rowCount() && !appendRow())
            return false;
        const QStringList &cells = rows.at(k + skip);
        // value() turns a missing cell into an empty string, so short sheet rows are accepted.
        if (!writeRow(k, cells.value(0), list_.twoColumns() ? cells.value(1) : QString()))
            return false;
        if (progress)
            progress(k + 1, n);
    }
    // When the sheet was cut at the limit its end was not reached, so the next list row keeps its
    // text.
    const bool sheetEnded = int(rows.size()) - skip <= kTxTableImportMaxRows;
    if (sheetEnded && n < rowCount() && !writeRow(n, QString(), QString()))
        return false;
    return true;
}

// ---- TxTableDataLogic ------------------------------------------------------------------------

QString TxTableDataLogic::modeCaption() const
{
    switch (mode_) {
    case Mode::Adding:
        return QStringLiteral("신규입력");
    case Mode::Changing:
        return QStringLiteral("자료수정");
    case Mode::Viewing:
        break;
    }
    return QStringLiteral("자료조회");
}

int TxTableDataLogic::addBlank(int row)
{
    const int blank = rows_->insertBlankAfter(row);
    // The blank is already stored in the table by now; cancel() only changes the mode and leaves
    // it there.
    if (blank >= 0)
        mode_ = Mode::Adding;
    return blank;
}

bool TxTableDataLogic::beginChange(int row)
{
    if (row < 0 || row >= rows_->rowCount())
        return false;
    // Without this, an entry another PC saved since load() would make the later save() refuse the
    // change.
    rows_->reread(row);
    mode_ = Mode::Changing;
    return true;
}

int TxTableDataLogic::save(int row, const QString &value, const QString &value2)
{
    if (row < 0 || row >= rows_->rowCount())
        return -1;
    if (!rows_->writeRow(row, value, value2)) {
        // The row now holds text the user has not edited, so editing ends; after other failures
        // the mode stays and the save can be repeated.
        if (rowChangeRefused(rows_->errorText()))
            mode_ = Mode::Viewing;
        return -1;
    }
    mode_ = Mode::Viewing;
    // With 5 rows, saving row 2 gives 3, and saving row 4 gives 4 again.
    return qMin(row + 1, rows_->rowCount() - 1);
}

const QString TxTableDataLogic::kRemoveQuestion = QStringLiteral("확실히 삭제하겠습니까 ?");

QString TxTableDataLogic::removeRefusal(int row) const
{
    // A row past the end is not refused here; removeEntry() turns it down after its fresh load.
    if (rows_->rowCount() == 0 || row < 0)
        return QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    return {};
}

bool TxTableDataLogic::remove(int row)
{
    if (!removeRefusal(row).isEmpty())
        return false;
    // Set before the removal, so the editor is back in viewing whether or not the removal
    // succeeds.
    mode_ = Mode::Viewing;
    return rows_->removeEntry(row);
}

} // namespace dq
