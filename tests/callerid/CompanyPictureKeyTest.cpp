// A company's picture is kept under the one key "C<code>": saved from the company record
// window it is the picture DQCaller's popup shows, and pictures an earlier version kept under
// the doubled key "CC<code>" are moved to it once, at the next start.
#include "../customers/CustomerTables.h"
#include "CallerBigLogic.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/CustomerWindows.h"
#include "customers/CutRenumbering.h"
#include "customers/attachments/OlePictureFile.h"
#include "customers/attachments/uDQImage.h"
#include "customers/companies/uCorpMain.h"

#include "Dataset.h"
#include "IniFile.h"
#include "uLibDQ.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

QImage filled(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

TEST(CompanyPictureKey, APictureSavedInTheCompanyWindowIsThePopupsPicture)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQC.DBF", "DQEVENT.DBF", "DQDOC.DBF", "DQCIDT.DBF"});
    {
        Dataset dqc;
        ASSERT_TRUE(OpenTableDQC(folder.path(), dqc, false, false));
        dqtest::appendRow(dqc, {{"DQM05", "        72"}, {"DQM01", QStringLiteral("라마상사")}});
    }
    registerCustomerWindows([](const QString &, CustomerWindowFactory) {});
    TFormCorpMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(window.SpeedButtonIMG->isEnabled());
    window.SpeedButtonIMG->click();
    TFormDQImage *picture = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TFormDQImage *>(w); p && p->isVisible())
            picture = p;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->PictureKey, "C72");
    picture->CheckBoxMode->setChecked(false);
    picture->BitBtnSave->click();
    EXPECT_FALSE(picture->isVisible()) << messages.messages.join("|").toStdString();

    EXPECT_TRUE(QFileInfo::exists(folder.file("IMAGE/MC72.OLE")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("IMAGE/MCC72.OLE")));
    const dq::IniFile stat(folder.file("IMAGE/DQIMAGE.INI"));
    EXPECT_EQ(stat.readString("STAT", "C72", "-"), "C");
    EXPECT_FALSE(stat.valueExists("STAT", "CC72"));
    // The caller program's popup finds the same file and setting.
    const PictureChoice shown = CallerBigLogic::choosePicture(folder.path(), "        72", "C");
    EXPECT_TRUE(shown.exists);
    EXPECT_EQ(shown.path, folder.file("IMAGE/MC72.OLE"));
    EXPECT_FALSE(CallerBigLogic::stretched(folder.path(), shown.displayKey));
    window.close();
}

TEST(CompanyPictureKey, DoubledKeysAreMovedOnceAtTheNextStart)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    ASSERT_TRUE(QDir().mkpath(folder.file("IMAGE")));
    dq::IniFile stat(folder.file("IMAGE/DQIMAGE.INI"));
    struct Case {
        const char *code;
        bool keyed, doubled, doubledNewer; // which files exist before, and which is newer
        QColor kept;                       // the picture under MC<code> afterwards
        const char *setting;
    };
    const Case cases[] = {
        {"73", false, true, true, Qt::red, "C"},    // only the doubled one: moved with its setting
        {"74", true, true, true, Qt::red, "C"},     // the doubled one saved later: it stays
        {"75", true, true, false, Qt::green, "S"},  // the keyed one saved later: it stays
        {"76", true, false, false, Qt::green, "S"}, // nothing doubled: untouched
    };
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        if (c.keyed) {
            ASSERT_TRUE(olepicture::write(folder.file("IMAGE/MC" + code + ".OLE"), filled(Qt::green)));
            stat.writeString("STAT", "C" + code, "S");
        }
        if (c.doubled) {
            ASSERT_TRUE(olepicture::write(folder.file("IMAGE/MCC" + code + ".OLE"), filled(Qt::red)));
            stat.writeString("STAT", "CC" + code, "C");
        }
        if (c.keyed && c.doubled) {
            const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
            QFile older(folder.file(c.doubledNewer ? "IMAGE/MC" + code + ".OLE" : "IMAGE/MCC" + code + ".OLE"));
            ASSERT_TRUE(older.open(QIODevice::ReadWrite));
            ASSERT_TRUE(older.setFileTime(earlier, QFileDevice::FileModificationTime));
        }
    }
    EXPECT_TRUE(finishUnfinishedWork(folder.path()).isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        EXPECT_FALSE(QFileInfo::exists(folder.file("IMAGE/MCC" + code + ".OLE")));
        QImage kept;
        QString error;
        ASSERT_EQ(olepicture::read(folder.file("IMAGE/MC" + code + ".OLE"), kept, &error), olepicture::ReadResult::Ok)
            << error.toStdString();
        EXPECT_EQ(kept.pixelColor(1, 1), c.kept);
        const dq::IniFile after(folder.file("IMAGE/DQIMAGE.INI"));
        EXPECT_EQ(after.readString("STAT", "C" + code, "-"), QString::fromLatin1(c.setting));
        EXPECT_FALSE(after.valueExists("STAT", "CC" + code));
    }
    // Once: nothing is left to move the next time.
    const QByteArray before = folder.read("IMAGE/DQIMAGE.INI");
    EXPECT_TRUE(finishUnfinishedWork(folder.path()).isEmpty());
    EXPECT_EQ(folder.read("IMAGE/DQIMAGE.INI"), before);
}

} // namespace
