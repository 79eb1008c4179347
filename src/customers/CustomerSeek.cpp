/*
 * Runs a quick search over a customer table with the rules its setup supplies. A search sets the
 * order, then takes one of four ways: blank text lists what the filter allows, a number or a
 * product number is sought exactly, and other text goes through the setup's steps. The row count
 * left behind decides between nothing, one and many. That count is also remembered with the
 * search, and a later opening rebuilds the result only when it was above zero.
 */
#include "customers/CustomerSeek.h"

#include "customers/companies/CorpSeekLogic.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QRadioButton>
#include <QTableView>

namespace {

using dq::QuickSeekFound;
using dq::xbase::Condition;
using dq::xbase::Dataset;

const QString kCustomerSeekNoProduct = QStringLiteral("제품번호가 없습니다. 찾을 자료를 다시 입력하세요");
const QString kCustomerSeekNoCode = QStringLiteral("관리번호가 없습니다. 찾을 자료를 다시 입력하세요");
const QString kCustomerSeekNothing = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");

dq::QuickSeekForm customerSeekForm(const CustomerSeekSetup &setup)
{
    dq::QuickSeekForm f = setup.form;
    f.prompt = QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.");
    f.maxLength = 40;
    f.okText = QStringLiteral("선 택[F12]");
    f.cancelText = QStringLiteral("취 소[Esc]");
    for (const auto &c : *setup.columns)
        f.columns.push_back({c.first, c.second});
    return f;
}

} // namespace

// The base class is initialised before setup_, so customerSeekForm reads the setup while it is
// still whole; the move comes after.
CustomerSeek::CustomerSeek(CustomerSeekSetup setup, QWidget *parent)
    : dq::QuickSeekDialog(customerSeekForm(setup), parent), setup_(std::move(setup))
{
    CheckBoxSort = new QCheckBox(setup_.sortText);
    CheckBoxSort->setObjectName("CheckBoxSort");
    CheckBoxNext = new QCheckBox(QStringLiteral("1번 검색항목에 연속검색 기능을 사용합니다."));
    CheckBoxNext->setObjectName("CheckBoxNext");
    kindsLayout()->addWidget(CheckBoxSort);
    kindsLayout()->addWidget(CheckBoxNext);
}

void CustomerSeek::applySort(Dataset &table) { table.setOrder(CheckBoxSort->isChecked() ? setup_.orderName : setup_.orderCode); }

Condition CustomerSeek::base() const { return FilterOn ? Filter : Condition::always(); }

bool CustomerSeek::openTable(const QString &dataFolder, Dataset &table, QString *failure)
{
    if (setup_.open(dataFolder, table, false, false))
        return true;
    *failure = xOpenTableMessage(table);
    return false;
}

void CustomerSeek::restore(Dataset &table)
{
    const CorpSeekLogic::Memory m = CorpSeekLogic::load(setup_.form.key);
    if (m.item >= 0 && m.item < RadioItem.size())
        RadioItem[m.item]->setChecked(true);
    // Both boxes and the item are set before the search is rebuilt, because applySort, kind() and
    // applySearch read them.
    CheckBoxSort->setChecked(m.byName);
    CheckBoxNext->setChecked(m.chained);
    applySort(table);
    xEditSeek->SetText(m.text);
    bool restored = false;
    if (m.count > 0) {
        // The previous result again, rebuilt with the filter of the caller opening it now.
        table.setOrder(m.order > 0 ? m.order : table.order());
        restored = applySearch(table, kind(), m.text);
        if (restored)
            table.go(m.recNo);
    }
    // Nothing to rebuild, or the rebuilt search found no row: the caller's filter alone applies
    // and the last row becomes current.
    if (!restored) {
        if (FilterOn)
            table.setCondition(Filter);
        table.last();
    }
    count_ = restored ? m.count : 0;
    dq::xbase::DatasetTableModel *model = list()->model();
    model->reload();
    // A negative row means the record is not in the list, and then no row is selected here.
    if (const int row = model->rowOfRecNo(table.recNo()); row >= 0)
        DBGrid->setCurrentIndex(model->index(row, 0));
}

void CustomerSeek::remember(Dataset &table)
{
    if (!table.isOpen())
        return;
    CorpSeekLogic::Memory m;
    m.item = kind();
    m.order = table.order();
    m.text = xEditSeek->GetText();
    m.count = count_;
    m.recNo = table.recNo();
    m.byName = CheckBoxSort->isChecked();
    m.chained = CheckBoxNext->isChecked();
    CorpSeekLogic::save(m, setup_.form.key);
}

// Tries the setup's steps in order and stops at the first that finds rows; a condition that cannot
// be set is skipped. With steps finding 0 and then 3 rows, the second stays in force and find()
// reports 3.
bool CustomerSeek::applySearch(Dataset &table, int item, const QString &text)
{
    const QList<Condition> steps = setup_.steps(item, text, CheckBoxNext->isChecked(), base());
    for (const Condition &c : steps) {
        if (!table.setCondition(c))
            continue;
        if (table.queryCount() > 0)
            return true;
    }
    return false;
}

QuickSeekFound CustomerSeek::seekExact(Dataset &table, const QString &value, const QString &missing)
{
    const bool hit = table.seekExact(value);
    // An exact seek leaves no result list, so zero keeps restore() from rebuilding one.
    count_ = 0;
    // Undoes the wait cursor set in find(), which returns straight from here; each way out must
    // restore it once.
    QApplication::restoreOverrideCursor();
    if (hit)
        return {QuickSeekFound::Outcome::One, table.recNo(), {}};
    return {QuickSeekFound::Outcome::Nothing, 0, missing};
}

QuickSeekFound CustomerSeek::find(Dataset &table, int item, const QString &text)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    applySort(table);
    // Drops the previous search's condition first, so that blank text counts only what the
    // caller's filter lets through.
    if (FilterOn)
        table.setCondition(Filter);
    else
        table.clearQuery();
    int found = 0;
    QString code;
    if (text.trimmed().isEmpty()) {
        LabelMessage->setText(setup_.blankText);
        found = qMax(0, table.queryCount());
    } else if (setup_.codeSearch(item, text, &code)) {
        table.setOrder(setup_.orderCode);
        return seekExact(table, code, kCustomerSeekNoCode);
    } else if (item == setup_.productItem) {
        table.setOrder(QStringLiteral("DQM08"));
        return seekExact(table, text.trimmed(), kCustomerSeekNoProduct);
    } else {
        applySearch(table, item, text);
        found = qMax(0, table.queryCount());
    }
    count_ = found;
    // With a single hit this makes it the current row, whose record number is returned below.
    table.first();
    QApplication::restoreOverrideCursor();
    if (found == 0)
        return {QuickSeekFound::Outcome::Nothing, 0, kCustomerSeekNothing};
    if (found == 1)
        return {QuickSeekFound::Outcome::One, table.recNo(), {}};
    return {QuickSeekFound::Outcome::Many, 0, QStringLiteral("해당자료가 %1개 존재합니다.").arg(found)};
}
