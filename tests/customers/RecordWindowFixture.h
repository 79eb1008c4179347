#pragma once
// The fixture of the record-window tests: the window over a temporary program folder holding
// the tables named, the messages recorded, the keys pressed where the focus stands.

#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "xEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

template <class Window> class RecordWindowFixture : public ::testing::Test {
protected:
    explicit RecordWindowFixture(QStringList tables) : tables_(std::move(tables)) {}
    void SetUp() override
    {
        dqtest::createTables(folder.path(), tables_);
        window = std::make_unique<Window>();
    }
    void TearDown() override
    {
        if (window && window->isVisible()) {
            messages.answers.push_back(true); // gives up an entry still open
            window->close();
        }
        window.reset();
    }
    void show()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key(k), m);
        QApplication::processEvents();
    }
    TxEdit *e(const char *column) { return window->edit(QString::fromLatin1(column)); }
    QString modeCaption() { return window->GroupBoxBase->title(); }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    std::unique_ptr<Window> window;

private:
    QStringList tables_;
};
