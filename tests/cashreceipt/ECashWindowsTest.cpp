// The cash-receipt windows offscreen: a new receipt through the register, Space, a batch
// against the scripted library, a cancel, the search and the unset hooks; screenshots.
#include "ECashApprovalFake.h"
#include "ECashRegisterFixture.h"
#include "ECashRegisterList.h"
#include "FormDQECash.h"
#include "FormDQECashCancel.h"
#include "FormDQECashData.h"
#include "FormDQECashKT.h"
#include "DatasetTableModel.h"
#include "FormDQECashSeek.h"
#include "xEdit.h"
#include "MessageRecorder.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using ecashregtest::ECashRegisterFixture;

namespace {
// Finds the column by the field name kept in the header's UserRole, so tests need not know the
// column order. The text returned for an unknown field keeps a wrong name from passing as an empty
// cell.
QString cell(QTableView *grid, int row, const QString &field)
{
    QAbstractItemModel *m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == field)
            return m->data(m->index(row, c)).toString();
    return QStringLiteral("<no column>");
}
// Works like cell but asks for the text colour. An unknown field gives an invalid colour, which
// does not equal red.
QColor colour(QTableView *grid, int row, const QString &field)
{
    QAbstractItemModel *m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == field)
            return m->data(m->index(row, c), Qt::ForegroundRole).value<QColor>();
    return QColor();
}
} // namespace

TEST_F(ECashRegisterFixture, RegisterEntryBatchAndCancel)
{
    // The fixture's table is closed first, so the register opens the file itself.
    table.close();
    dqtest::MessageRecorder messages;
    ECashApprovalFake fake;
    // One scripted answer for the issue and one for the cancel. The number in the first is what
    // the row must show in DQEC05 after the batch.
    fake.issues = {{0, "123456789", "0000", "OK"}};
    fake.cancels = {{0, "987654321", "0000", "OK"}};
    TFormDQECash reg;
    reg.Library = &fake;
    // A fixed clock, so that the approval date sent with the cancel request is known: 20261214.
    reg.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0)); };
    reg.show();
    ASSERT_TRUE(reg.Table()->isOpen());
    EXPECT_EQ(reg.StaticTextRec->text(), QStringLiteral("0 / 0"));
    // Hooks unset: their buttons are off.
    for (const char *b : {"SpeedButtonPrt", "SpeedButtonSet", "SpeedButtonSrt", "SpeedButtonPri"})
        EXPECT_FALSE(reg.button(QString::fromLatin1(b))->isEnabled()) << b;

    // runModal takes the place of the dialog's own event loop: the function gets the window,
    // drives it with keys and returns its result as exec() would.
    reg.runModal = [](QDialog *d) {
        auto *data = qobject_cast<TFormDQECashData *>(d);
        EXPECT_NE(data, nullptr);
        // EXPECT_NE records the failure but goes on, so the pointer is tested again before it is
        // used.
        if (!data)
            return int(QDialog::Rejected);
        data->show();
        data->activateWindow();
        // Focus changes work only in an active window, and the steps below depend on them.
        EXPECT_TRUE(QTest::qWaitForWindowActive(data));
        EXPECT_EQ(data->edit("DQEC18")->text(), QStringLiteral("1000-00001"));
        EXPECT_EQ(data->ComboKind->currentText(), QStringLiteral("사업"));
        data->edit("DQEC15")->setText(QStringLiteral("홍길동"));
        data->edit("DQEC04")->setFocus();
        data->edit("DQEC04")->setText(QStringLiteral("010-1234-5678"));
        data->edit("DQEC06")->setFocus(); // leaving the identity sets the kind
        data->edit("DQEC06")->setText(QStringLiteral("10,000"));
        data->edit("DQEC07")->setFocus();
        data->edit("DQEC07")->setText(QStringLiteral("1,000"));
        // The focus moves on once more so that the VAT box is left as well; the total then follows
        // from both amounts, 10,000 + 1,000 = 11,000.
        data->edit("DQEC17")->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(data->ComboKind->currentText(), QStringLiteral("개인"));
        EXPECT_EQ(data->edit("DQEC09")->text(), QStringLiteral("11,000"));
        data->grab().save(dqtest::buildOutputFolder() + "/ECashEntryWindow.png");
        // With no provider, "사업자 정보" says so and changes nothing.
        data->ButtonBusiness->click();
        QTest::keyClick(data, Qt::Key_F12);
        return data->result();
    };
    QTest::keyClick(&reg, Qt::Key_F2);
    // The single message is the one from the business data button, so saving with F12 raised none.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("사업자 정보")));
    EXPECT_EQ(reg.StaticTextRec->text(), QStringLiteral("1 / 1"));
    ASSERT_EQ(reg.Grid->model()->rowCount(), 1);
    EXPECT_EQ(cell(reg.Grid, 0, "DQEC18"), QStringLiteral("1000-00001"));
    EXPECT_EQ(cell(reg.Grid, 0, "DQEC09"), QStringLiteral("11,000"));

    // Space marks the row for this showing.
    reg.Grid->setFocus();
    reg.Grid->selectRow(0);
    QTest::keyClick(reg.Grid, Qt::Key_Space);
    EXPECT_EQ(reg.Register.markedCount, 1);
    // The grid shows a fixed word for a marked row, not the mark stored in the column.
    EXPECT_EQ(cell(reg.Grid, 0, "DQEC99"), QStringLiteral("선택"));

    // The approval window sends the marked row with F5.
    reg.runModal = [](QDialog *d) {
        auto *kt = qobject_cast<TFormDQECashKT *>(d);
        EXPECT_NE(kt, nullptr);
        if (!kt)
            return int(QDialog::Rejected);
        kt->show();
        EXPECT_TRUE(kt->LabelCount->text().contains(QStringLiteral("(1건)")));
        kt->grab().save(dqtest::buildOutputFolder() + "/ECashApprovalWindow.png");
        QTest::keyClick(kt, Qt::Key_F5);
        EXPECT_EQ(kt->LabelCount->text(), QStringLiteral("전송결과: 완료(1), 실패(0)"));
        kt->reject();
        return kt->result();
    };
    reg.button("SpeedButtonKT")->click();
    EXPECT_EQ(cell(reg.Grid, 0, "DQEC10"), QStringLiteral("승인완료"));
    EXPECT_EQ(cell(reg.Grid, 0, "DQEC05"), QStringLiteral("123456789"));
    ASSERT_EQ(fake.requests("issue").size(), 1);
    // The kind was set to 개인 on leaving the identity box, and that kind goes to the library as 0.
    EXPECT_EQ(fake.requests("issue")[0].args.kindFlag, 0);

    // Editing the approved row: month, kind, identity and amounts are read-only.
    reg.Grid->selectRow(0);
    reg.runModal = [](QDialog *d) {
        auto *data = qobject_cast<TFormDQECashData *>(d);
        if (!data)
            return int(QDialog::Rejected);
        data->show();
        EXPECT_TRUE(data->edit("DQEC04")->isReadOnly());
        EXPECT_TRUE(data->edit("DQEC06")->isReadOnly());
        EXPECT_FALSE(data->ComboKind->isEnabled());
        // The name can still be changed after approval, unlike the fields that were sent.
        EXPECT_FALSE(data->edit("DQEC15")->isReadOnly());
        data->reject();
        return data->result();
    };
    QTest::keyClick(&reg, Qt::Key_F3);

    // Cancel with "거래취소": the row turns "승인취소" in red.
    reg.runModal = [](QDialog *d) {
        auto *c = qobject_cast<TFormDQECashCancel *>(d);
        if (!c)
            return int(QDialog::Rejected);
        c->show();
        c->EditReason->setText(QStringLiteral("가"));
        // One syllable is refused with the hint and the window stays open, so the same window can
        // go on to the 거래취소 button and F12.
        c->confirm();
        EXPECT_EQ(c->LabelHint->text(), QStringLiteral("취소사유를 한글로 2글자 이상 입력하세요"));
        c->findChild<QPushButton *>(QStringLiteral("거래취소"))->click();
        QTest::keyClick(c, Qt::Key_F12);
        return c->result();
    };
    reg.Grid->selectRow(0);
    reg.cancelCurrent();
    EXPECT_EQ(cell(reg.Grid, 0, "DQEC10"), QStringLiteral("승인취소"));
    EXPECT_EQ(colour(reg.Grid, 0, "DQEC18"), QColor(Qt::red));
    // $9EE7FC is written blue, green, red, so its last byte FC is the red part of the QColor.
    EXPECT_EQ(ECashRowDelegate::selectedStateColour(), QColor(0xFC, 0xE7, 0x9E)); // selected: $9EE7FC
    EXPECT_EQ(fake.requests("cancel")[0].args.approvalDate, QByteArray("20261214"));
    // With the selection gone the picture shows the row in its own colour.
    reg.Grid->clearSelection();
    reg.grab().save(dqtest::buildOutputFolder() + "/ECashRegister.png");
    reg.close();
}

TEST_F(ECashRegisterFixture, SearchFindsByCodeAndSearchColumn)
{
    add("1000-00001", "010-1234-5678", 1000, 100);
    add("1000-00002", "010-9999-0000", 1000, 100);
    table.go(1);
    table.lockRecord();
    // Stored right-aligned in ten characters, while the search below gives only /123.
    table.setField(QStringLiteral("DQEC14"), QStringLiteral("       123"));
    table.unlockRecord();
    table.commit();
    // A leading slash looks for a customer code; other text is looked for in the rows. Part of a
    // number, 9999-0000, is enough for record 2. The name is on both rows, so nothing is chosen
    // and the count is told. Quotes and a bracket must simply find nothing.
    const struct {
        const char *text;
        bool chosen;
        uint32_t recno;
        const char *line;
    } cases[] = {
        {"/123", true, 1, ""},
        {"/124", false, 0, "고객번호가 없습니다. 찾을 자료를 다시 입력하세요"},
        {"9999-0000", true, 2, ""},
        {"홍길동", false, 0, "해당자료가 2개 존재합니다."},
        {"\"' ]", false, 0, "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
    };
    for (const auto &c : cases) {
        TFormDQECashSeek seek;
        seek.show();
        seek.xEditSeek->insert(QString::fromUtf8(c.text)); // as typed (keyClicks knows no Korean)
        QTest::keyClick(seek.xEditSeek, Qt::Key_Return);
        // Return searches, and a single hit closes the window at once. When nothing was chosen the
        // record number stays 0 and the window stays open with its message.
        EXPECT_EQ(seek.result() == QDialog::Accepted, c.chosen) << c.text;
        EXPECT_EQ(seek.ChosenRecNo, c.recno) << c.text;
        if (!c.chosen) {
            EXPECT_EQ(seek.LabelMessage->text(), QString::fromUtf8(c.line)) << c.text;
            seek.reject();
        }
    }
    // Many found: the grid takes the caret; [Down] and [Enter] there choose the row under it.
    TFormDQECashSeek seek;
    seek.show();
    // focusWidget tells the focus only within the active window, so the check below waits for
    // that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&seek));
    seek.xEditSeek->insert(QStringLiteral("홍길동"));
    QTest::keyClick(seek.xEditSeek, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), seek.DBGrid);
    QTest::keyClick(seek.DBGrid, Qt::Key_Down);
    // Taken from the list's second line before Return closes the window, so the check does not
    // depend on the order of the hits.
    const uint32_t second = seek.list()->model()->recNoAt(1);
    QTest::keyClick(seek.DBGrid, Qt::Key_Return);
    EXPECT_EQ(seek.result(), QDialog::Accepted);
    // Without this check, two zeros, one for no row and one for no choice, would compare as equal.
    EXPECT_NE(second, 0u);
    EXPECT_EQ(seek.ChosenRecNo, second);
}

TEST_F(ECashRegisterFixture, ApprovalWindowCannotBeClosedWhileItSends)
{
    add("1000-00001", "010-1234-5678", 1000, 100);
    add("1000-00002", "010-1234-5678", 1000, 100);
    table.close();
    // sendBatch does not return until it is done, so the library call is the place to act in the
    // middle of it. The override tries to close the window, notes its state and then lets the fake
    // answer.
    struct Watcher : ECashApprovalFake {
        TFormDQECashKT *kt = nullptr;
        QStringList seen;
        int userRequest(QByteArray &reply, const ECashRequestArgs &args) override
        {
            kt->reject();
            QTest::keyClick(kt, Qt::Key_Escape);
            // Visible, Close enabled, Send enabled: 1/0/0 means the window is still there with
            // both buttons off.
            seen << QStringLiteral("%1/%2/%3").arg(kt->isVisible()).arg(kt->ButtonClose->isEnabled()).arg(kt->ButtonSend->isEnabled());
            return ECashApprovalFake::userRequest(reply, args);
        }
    } watcher;
    TFormDQECashKT kt(nullptr, &watcher);
    // Must be set before sendBatch, because the override uses the pointer on the first request.
    watcher.kt = &kt;
    bool closed = false;
    kt.OnClosed = [&] { closed = true; };
    kt.show();
    kt.sendBatch();
    // One entry for each of the two receipts, so the window held against both tries each time.
    EXPECT_EQ(watcher.seen, (QStringList{"1/0/0", "1/0/0"}));
    EXPECT_FALSE(closed);
    EXPECT_EQ(kt.DoneCount, 2);
    EXPECT_TRUE(kt.ButtonClose->isEnabled());
    // The same key that was ignored during the batch closes the window once it is over.
    QTest::keyClick(&kt, Qt::Key_Escape);
    EXPECT_TRUE(closed);
}

TEST_F(ECashRegisterFixture, EntryTakesBusinessDataFromTheProvider)
{
    dqtest::MessageRecorder messages;
    TFormDQECashData data;
    data.Table = &table;
    // The provider fills fixed places: 0 the customer code, 4 the name, 12 the kind and 13 the
    // identity number. It assigns by index, so the list must already have at least 14 entries when
    // it is called.
    data.OnGetBusinessData = [](QStringList &out) {
        out[0] = QStringLiteral("        42");
        out[4] = QStringLiteral("한빛상사");
        out[12] = QStringLiteral("사업");
        out[13] = QStringLiteral("220-81-62517");
        return true;
    };
    data.show();
    data.fromProvider();
    EXPECT_EQ(data.edit("DQEC14")->text(), QStringLiteral("        42"));
    EXPECT_EQ(data.edit("DQEC15")->text(), QStringLiteral("한빛상사"));
    EXPECT_EQ(data.edit("DQEC04")->text(), QStringLiteral("220-81-62517"));
    EXPECT_EQ(data.ComboKind->currentText(), QStringLiteral("사업"));
    EXPECT_EQ(data.LabelCode->text(), QStringLiteral("고객번호"));
    // A number another PC took meanwhile: yes gives the next free one.
    add("1000-00001", QString(), 1, 0);
    // One yes is ready for the one question save may ask: 1000-00001 was taken by the line above,
    // and the yes moves this receipt to 1000-00002.
    messages.answers = {true};
    ASSERT_TRUE(data.save());
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(table.field(QStringLiteral("DQEC18")).trimmed(), QStringLiteral("1000-00002"));
    EXPECT_EQ(table.field(QStringLiteral("DQEC16")), QStringLiteral("P"));
    // Compared without trimming, because the blanks in front are part of the stored code.
    EXPECT_EQ(table.field(QStringLiteral("DQEC14")), QStringLiteral("        42"));
}
