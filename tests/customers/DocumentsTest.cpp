// Customer documents: slots saved without gaps, names that reach outside the document folder
// refused wherever they come from, another customer's file never replaced, a failed copy told,
// the folder settings, and the window with its check and opener.
#include "customers/attachments/CustomerDocuments.h"
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/attachments/uDQDoc.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;
using Slot = CustomerDocuments::Slot;

TEST(DocumentRules, NamesPrefixesAndProposedFolders)
{
    struct Name {
        const char *name;
        bool safe;
    };
    const Name names[] = {{"홍길동_계약서.hwp", true}, {"a..b", false},      {"../x", false}, {"a/b", false},
                          {"a\\b", false},             {"C:x", false},        {"  ", false},   {"보고서 1.txt", true}};
    for (const Name &n : names)
        EXPECT_EQ(CustomerDocuments::safeName(n.name), n.safe) << n.name;
    EXPECT_EQ(CustomerDocuments::prefix("홍 길\"동/*:"), "홍길동_");
    struct Folder {
        const char *data, *proposed;
    };
    const Folder folders[] = {{"D:\\DQ\\DATA", "D:\\DOCRUN"}, {"\\\\SERVER\\SHARE\\DQ", "\\\\SERVER\\DOCRUN"}};
    for (const Folder &f : folders)
        EXPECT_EQ(CustomerDocuments::proposedFolder(f.data), f.proposed) << f.data;
    const QList<Slot> compacted =
        CustomerDocuments::compact({{}, {"계약", "a.hwp"}, {"x", " "}, {}, {"사진", "b.jpg"}, {}, {}, {}, {}});
    EXPECT_EQ(compacted, (QList<Slot>{{"계약", "a.hwp"}, {"사진", "b.jpg"}}));
}

class DocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQDOC.DBF"});
        QDir(folder.path()).mkpath("in");
        folder.write("in/계약서.hwp", "contract of A");
        docs = CustomerDocuments::folder(folder.path());
    }
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    QString docs;
};

TEST_F(DocumentsTest, SlotsAreSavedWithoutGapsAndUnsafeStoredNamesAreNotOffered)
{
    Dataset doc;
    ASSERT_TRUE(OpenTableDQDOC(folder.path(), doc, false, false));
    QList<Slot> slotList(9);
    slotList[1] = {"계약", "a.hwp"};
    slotList[4] = {"사진", "b.jpg"};
    ASSERT_TRUE(CustomerDocuments::save(doc, "C         1", slotList));
    QList<Slot> loaded = CustomerDocuments::load(doc, "C         1");
    EXPECT_EQ(loaded[0], (Slot{"계약", "a.hwp"}));
    EXPECT_EQ(loaded[1], (Slot{"사진", "b.jpg"}));
    EXPECT_EQ(doc.fieldNumber("DQDOC02"), 2);
    // A name another program wrote that reaches outside the folder is not offered.
    ASSERT_TRUE(doc.lockRecord());
    doc.setField("DQDOC22", "..\\..\\DQM.DBF");
    ASSERT_TRUE(doc.unlockRecord() && doc.commit());
    loaded = CustomerDocuments::load(doc, "C         1");
    EXPECT_EQ(loaded[1], Slot());
    // Everything removed: the row stays with no documents.
    ASSERT_TRUE(CustomerDocuments::save(doc, "C         1", QList<Slot>(9)));
    EXPECT_EQ(doc.fieldNumber("DQDOC02"), 0);
    EXPECT_EQ(doc.recordCount(), 1u);
}

TEST_F(DocumentsTest, AttachingReplacesOnlyTheSameSlotsCopy)
{
    const QString chosen = folder.file("in/계약서.hwp");
    QString first, second, again, error;
    ASSERT_TRUE(CustomerDocuments::attach(docs, "홍 길동", chosen, {}, {}, &first, &error)) << error.toStdString();
    EXPECT_EQ(first, "홍길동_계약서.hwp");
    // Another customer of the same name attaches a file of the same name.
    folder.write("in/계약서.hwp", "contract of B");
    ASSERT_TRUE(CustomerDocuments::attach(docs, "홍길동", chosen, {}, {}, &second, &error));
    EXPECT_EQ(second, "홍길동_계약서(2).hwp");
    auto content = [&](const QString &name) {
        QFile f(QDir(docs).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(content(first), "contract of A");
    EXPECT_EQ(content(second), "contract of B");
    // The slot that holds the copy attached again: its copy is replaced.
    folder.write("in/계약서.hwp", "contract of A, signed");
    ASSERT_TRUE(CustomerDocuments::attach(docs, "홍길동", chosen, first, {}, &again, &error));
    EXPECT_EQ(again, first);
    EXPECT_EQ(content(first), "contract of A, signed");
    // The same file attached to another slot of the customer shares that copy.
    ASSERT_TRUE(CustomerDocuments::attach(docs, "홍길동", chosen, {}, {first}, &again, &error));
    EXPECT_EQ(again, first);
    // A different file of that name in another slot of the customer: a free name, both stay.
    folder.write("b/계약서.hwp", "another contract");
    ASSERT_TRUE(CustomerDocuments::attach(docs, "홍길동", folder.file("b/계약서.hwp"), {}, {first, second}, &again, &error));
    EXPECT_EQ(again, "홍길동_계약서(3).hwp");
    EXPECT_EQ(content(first), "contract of A, signed");
    EXPECT_EQ(content(again), "another contract");
    // Attaching a file of the folder that already is the customer's copy keeps one prefix.
    ASSERT_TRUE(CustomerDocuments::attach(docs, "홍길동", QDir(docs).filePath(first), first, {}, &again, &error));
    EXPECT_EQ(again, first);
    // A copy that fails is told.
    EXPECT_FALSE(CustomerDocuments::attach(docs, "홍길동", folder.file("in/없는파일.hwp"), {}, {}, &again, &error));
    EXPECT_TRUE(error.startsWith("문서파일을 복사할 수 없습니다"));
}

TEST_F(DocumentsTest, ADocumentThatCannotBeOpenedIsToldWithWhereItIs)
{
    dqtest::MessageRecorder messages;
    bool programThere = false; // whether this PC has a program for the file
    const UrlOpener previous = xSetUrlOpener([&](const QUrl &) { return programThere; });
    {
        TFormDQDoc form;
        form.Owner = "M         1";
        form.CustomerName = "홍길동";
        form.AskFile = [&](const QString &) { return folder.file("in/계약서.hwp"); };
        form.show();
        ASSERT_TRUE(form.AttachFile(0));
        const QString path = QDir(docs).filePath(form.FileName[0]->text());
        form.FileName[1]->setText("홍길동_지운파일.hwp");
        struct Case {
            int slot;
            bool program;
            QString told;
        } cases[] = {
            {0, false, CustomerDocuments::openFailedText(path, true)},
            {1, true, CustomerDocuments::openFailedText(QDir(docs).filePath("홍길동_지운파일.hwp"), false)},
            {0, true, QString()},
        };
        for (const Case &c : cases) {
            messages.messages.clear();
            programThere = c.program;
            form.OpenFile(c.slot); // "보기"
            EXPECT_EQ(messages.messages.join("|"), c.told);
        }
        EXPECT_TRUE(CustomerDocuments::openFailedText(path, true).endsWith(QDir::toNativeSeparators(path)));
    }
    xSetUrlOpener(previous);
}

// The file dialog of an attachment opens in a folder that is there: the documents folder not
// made yet is not handed over (the dialog would open beside it with its name filled in).
TEST_F(DocumentsTest, TheFileDialogOpensInAFolderThatIsThere)
{
    const QString missing = folder.file("DATA/DOCRUN");
    EXPECT_NE(CustomerDocuments::pickStart(missing), missing);
    EXPECT_TRUE(QFileInfo(CustomerDocuments::pickStart(missing)).isDir());
    EXPECT_EQ(CustomerDocuments::pickStart(folder.path()), folder.path());
}

TEST_F(DocumentsTest, TwoDocumentsOfOneNameInTwoSlotsBothStayAfterF12)
{
    folder.write("a/같은이름.txt", "from a");
    folder.write("b/같은이름.txt", "from b");
    {
        TFormDQDoc form;
        form.Owner = "M         5";
        form.CustomerName = "서재희";
        QString next;
        form.AskFile = [&](const QString &) { return next; };
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        next = folder.file("a/같은이름.txt");
        ASSERT_TRUE(form.AttachFile(5));
        next = folder.file("b/같은이름.txt");
        ASSERT_TRUE(form.AttachFile(6));
        // F12 with the caret where the attach left it, in slot 7's description.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(focus, Qt::Key_F12);
        QApplication::processEvents();
    }
    Dataset doc;
    ASSERT_TRUE(OpenTableDQDOC(folder.path(), doc, false, false));
    const QList<Slot> saved = CustomerDocuments::load(doc, "M         5");
    ASSERT_EQ(doc.fieldNumber("DQDOC02"), 2);
    EXPECT_EQ(saved[0].file, "서재희_같은이름.txt");
    EXPECT_EQ(saved[1].file, "서재희_같은이름(2).txt");
    QFile a(QDir(docs).filePath(saved[0].file)), b(QDir(docs).filePath(saved[1].file));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "from a");
    EXPECT_EQ(b.readAll(), "from b");
}

TEST_F(DocumentsTest, WindowAttachesChecksOpensAndSaves)
{
    QStringList opened;
    const UrlOpener previous = xSetUrlOpener([&](const QUrl &url) {
        opened << url.toLocalFile();
        return true;
    });
    {
        TFormDQDoc form;
        form.Owner = "M         1";
        form.CustomerName = "홍길동";
        QString asked;
        form.AskFile = [&](const QString &start) {
            asked = start;
            return folder.file("in/계약서.hwp");
        };
        form.show();
        EXPECT_EQ(form.LabelFolder->text(), docs);
        ASSERT_TRUE(form.AttachFile(3));
        EXPECT_TRUE(QFileInfo(asked).isDir()) << asked.toStdString(); // a folder, no name filled in
        EXPECT_EQ(form.FileName[3]->text(), "홍길동_계약서.hwp");
        EXPECT_EQ(form.Description[3]->GetText(), "계약서");
        EXPECT_TRUE(form.Open[3]->isEnabled());
        form.FileName[5]->setText("../../DQM.DBF"); // typed
        form.Description[5]->SetText("밖");
        EXPECT_FALSE(form.OpenFile(5));
        ASSERT_TRUE(form.OpenFile(3));
        form.grab().save(dqtest::buildOutputFolder() + "/uDQDoc.png");
        ASSERT_TRUE(form.Save());
    }
    xSetUrlOpener(previous);
    EXPECT_EQ(opened, QStringList{QDir(docs).filePath("홍길동_계약서.hwp")});
    Dataset doc;
    ASSERT_TRUE(OpenTableDQDOC(folder.path(), doc, false, false));
    const QList<Slot> saved = CustomerDocuments::load(doc, "M         1");
    EXPECT_EQ(saved[0], (Slot{"계약서", "홍길동_계약서.hwp"}));
    EXPECT_EQ(saved[1], Slot()); // the typed name outside the folder was not stored
    EXPECT_EQ(doc.fieldNumber("DQDOC02"), 1);

    // The folder dialog writes PATH on OK; the window then reads it.
    TFormDQDocPath dialog;
    dialog.show();
    dialog.xEditPath->SetText(folder.file("docs2"));
    ASSERT_TRUE(dialog.Save());
    EXPECT_EQ(CustomerDocuments::folder(folder.path()), folder.file("docs2"));
}

} // namespace
