// A function key named in a button's caption answers that key in every window: pressed with the
// caret in a box of the window, it clicks the button when neither the box nor the window takes
// the key; a window that handles the key itself is left to do so, and the button is clicked once
// at most.
#include "WindowRule.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A dialog with a box and one button; it handles F5 itself when handlesF5 is set.
class KeyDialog : public QDialog {
public:
    KeyDialog(const QString &caption, bool handlesF5) : handlesF5_(handlesF5)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(box = new QLineEdit);
        layout->addWidget(button = new QPushButton(caption));
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
    }
    QLineEdit *box;
    QPushButton *button;
    int clicks = 0;
    int ownF5 = 0;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (handlesF5_ && e->key() == Qt::Key_F5) {
            ++ownF5;
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    bool handlesF5_;
};

TEST(CaptionKeys, AKeyNamedInACaptionClicksItsButtonUnlessTheWindowTakesIt)
{
    struct Case {
        const char *caption;
        Qt::Key key;
        bool handlesF5;
        bool enabled;
        int clicks, ownF5;
    };
    const Case cases[] = {
        {"확인[F12]", Qt::Key_F12, false, true, 1, 0},
        {"상태확인[F8]", Qt::Key_F8, false, true, 1, 0},
        {"조회(F7)", Qt::Key_F7, false, true, 1, 0},
        {"확인[F12]", Qt::Key_F11, false, true, 0, 0},     // another key
        {"확인[F1]", Qt::Key_F12, false, true, 0, 0},      // "F1" is not "F12"
        {"확인[F12]", Qt::Key_F12, false, false, 0, 0},    // disabled
        {"새로고침[F5]", Qt::Key_F5, true, true, 0, 1},    // the window's own F5
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " key " + std::to_string(c.key - Qt::Key_F1 + 1));
        KeyDialog d(QString::fromUtf8(c.caption), c.handlesF5);
        d.button->setEnabled(c.enabled);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.box->setFocus();
        QTest::keyClick(d.box, c.key);
        EXPECT_EQ(d.clicks, c.clicks);
        EXPECT_EQ(d.ownF5, c.ownF5);
        EXPECT_TRUE(d.isVisible());
    }
}

} // namespace
