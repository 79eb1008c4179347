// The receipt entry typed into by keys and saved with F12 while the caret is still in the VAT
// box: the total stored is supply + VAT, as leaving the box would have shown it.
#include "ECashRegisterFixture.h"
#include "MessageRecorder.h"

#include "FormDQECashData.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

TEST_F(ECashRegisterFixture, F12InTheVatBoxStoresTheTotalOfWhatWasTyped)
{
    dqtest::MessageRecorder messages;
    TFormDQECashData data;
    data.Table = &table;
    data.show();
    data.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&data));
    QTest::mouseClick(data.edit("DQEC06"), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier); // over the "0" shown
    QTest::keyClicks(QApplication::focusWidget(), "10000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), data.edit("DQEC07"));
    QTest::keyClicks(QApplication::focusWidget(), "1000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    EXPECT_EQ(data.result(), int(QDialog::Accepted)) << messages.messages.join("|").toStdString();

    dq::xbase::Dataset stored;
    stored.setFolder(folder);
    stored.setTableName(QStringLiteral("DQECASH.DBF"));
    ASSERT_TRUE(stored.open());
    ASSERT_TRUE(stored.first() && !stored.eof());
    EXPECT_EQ(qint64(stored.fieldNumber("DQEC06")), 10000);
    EXPECT_EQ(qint64(stored.fieldNumber("DQEC07")), 1000);
    EXPECT_EQ(qint64(stored.fieldNumber("DQEC09")), 11000);
}
