// The related persons window: the lists of a person and a company with the same number stay
// apart, a saved insert appends one row, a cancelled one none, and a delete asks first.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "customers/siderecords/RelatedPersons.h"
#include "TestSupport.h"
#include "customers/siderecords/uDQRelMain.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

QStringList namesOf(const QString &folder, const QString &owner)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName("DQREL.DBF");
    QStringList names;
    if (!t.open())
        return names;
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (t.field("DQREL01") == owner)
            names << t.field("DQREL03").trimmed();
    return names;
}

TEST(RelatedPersonsWindow, ListsStayApartAndEntriesAreWrittenOnlyWhenSaved)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQREL.DBF"});
    const QString person = RelatedPersons::ownerKey("1", "M");
    const QString company = RelatedPersons::ownerKey("1", "C");
    EXPECT_EQ(person, "         1M");

    struct Step {
        QString owner;
        const char *name;
        bool save;
    };
    const Step steps[] = {{person, "아버지", true}, {company, "추천인", true}, {person, "취소됨", false}, {person, "어머니", true}};
    for (const Step &s : steps) {
        TFormDQRelMain form;
        form.Owner = s.owner;
        form.show();
        form.BitBtnNew->click();
        ASSERT_EQ(form.GroupBoxRec->title(), "신규입력");
        EXPECT_EQ(form.edit("DQREL12")->GetText().trimmed(), "01 -");
        form.edit("DQREL03")->SetText(s.name);
        (s.save ? form.BitBtnSave : form.BitBtnCancel)->click();
        EXPECT_EQ(form.GroupBoxRec->title(), "자료조회");
        form.accept();
    }
    EXPECT_EQ(namesOf(folder.path(), person), (QStringList{"아버지", "어머니"}));
    EXPECT_EQ(namesOf(folder.path(), company), QStringList{"추천인"});

    TFormDQRelMain form;
    form.Owner = person;
    form.show();
    EXPECT_EQ(form.edit("DQREL03")->GetText(), "어머니"); // the last row
    messages.answers.push_back(false);
    form.BitBtnDel->click();
    messages.answers.push_back(true);
    form.BitBtnDel->click();
    ASSERT_EQ(messages.questions.size(), 2);
    EXPECT_TRUE(messages.questions[0].contains("어머니"));
    EXPECT_EQ(namesOf(folder.path(), person), QStringList{"아버지"});
    form.accept();
}

// A new row with only a name typed (and the date the window proposes): the untouched masked
// boxes (mobile with its preset, resident number, telephones) store blank; a typed mobile is
// stored as typed.
TEST(RelatedPersonsWindow, UntouchedMaskedBoxesStoreBlank)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQREL.DBF"});
    const QString owner = RelatedPersons::ownerKey("7", "M");
    for (const char *name : {"홍길동", "임꺽정"}) {
        TFormDQRelMain form;
        form.Owner = owner;
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.BitBtnNew->click();
        ASSERT_EQ(form.GroupBoxRec->title(), "신규입력");
        form.edit("DQREL03")->setFocus();
        dqtest::typeText(form.edit("DQREL03"), QString::fromUtf8(name));
        if (QString::fromUtf8(name) == "임꺽정") {
            form.edit("DQREL12")->setFocus();
            form.edit("DQREL12")->SetText("010-12345678");
        }
        ASSERT_NE(form.focusWidget(), nullptr);
        QTest::keyClick(form.focusWidget(), Qt::Key_F12); // the caret still in the box last typed
        ASSERT_EQ(form.GroupBoxRec->title(), "자료조회") << messages.messages.join('|').toStdString();
        form.accept();
    }
    Dataset t;
    t.setFolder(folder.path());
    t.setTableName("DQREL.DBF");
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(t.first());
    EXPECT_EQ(t.field("DQREL03").trimmed(), "홍길동");
    for (const char *c : {"DQREL05", "DQREL12", "DQREL27", "DQREL29", "DQREL34", "DQREL36"})
        EXPECT_TRUE(t.field(c).trimmed().isEmpty()) << c << " holds [" << t.field(c).toStdString() << "]";
    ASSERT_TRUE(t.next() && !t.eof());
    EXPECT_EQ(t.field("DQREL03").trimmed(), "임꺽정");
    EXPECT_EQ(t.field("DQREL12").trimmed(), "010-1234-5678");
}

} // namespace
