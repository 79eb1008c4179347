// The family sheet (가족사항) of one person on two PCs, by keys through the X server: both open
// the sheet empty; the other PC adds 부친 FAM92 with a birthday and saves; this PC picks 모친 in
// the first row, types FAM93 and a birthday and presses F12 with the caret still in the
// birthday box. Both members are stored, each with its birthday anniversary in DQMS.DBF.
#include "DqrunOnX.h"

#include "customers/siderecords/DQFamLogic.h"
#include "customers/siderecords/uDQFam.h"

#include "Dataset.h"
#include "TxTable.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QTableView>

#include <sys/wait.h>
#include <unistd.h>

using xdesk::waitUntil;

namespace {

const QString kFamilyKey = "M       136";

// The other PC: a process of its own reads the sheet (empty), adds 부친 FAM92 into its first row
// and saves.
bool addFatherElsewhere(const QString &folder)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        DQFamLogic::Members loaded{};
        bool ok = DQFamLogic::load(folder, kFamilyKey, loaded);
        DQFamLogic::Members current = loaded;
        current[0] = {QStringLiteral("부친"), "1950.03.04", QStringLiteral("양"), "", "FAM92"};
        ok = ok && DQFamLogic::save(folder, kFamilyKey, QStringLiteral("박영희"), loaded, current, 2026);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The text of the picker's current row (every column).
QString pickerRowText(const TFormDQTable *picker)
{
    const QAbstractItemModel *m = picker->Grid->model();
    QStringList cells;
    for (int c = 0; m && c < m->columnCount(); ++c)
        cells << m->index(picker->currentRow(), c).data().toString().trimmed();
    return cells.join("|");
}

TEST(FamilyTwoPcs, ANewMemberOnEachPcKeepsBothMembersAndTheirBirthdays)
{
    ASSERT_TRUE(xdesk::onX()) << "runs on an X server with a window manager (run_under_x.sh)";
    dqtest::TempProgramFolder tmp;
    const QString data = demoDataFolder(tmp, 1, 1);

    TFormDQFam w;
    w.CustomerKey = kFamilyKey;
    w.CustomerName = QStringLiteral("박영희");
    w.show();
    ASSERT_TRUE(waitUntil([&] { return xdesk::hasKeyboard(&w); }));
    ASSERT_TRUE(w.xEditRelation[0]->GetText().trimmed().isEmpty()) << "the sheet opens empty";

    ASSERT_TRUE(addFatherElsewhere(data));

    xdesk::click(w.xEditRelation[0], w.xEditRelation[0]->rect().center());
    ASSERT_TRUE(waitUntil([&] { return w.xEditRelation[0]->hasFocus(); }));
    xdesk::Steps steps;
    steps.then("Enter in the empty relation opens the picker", [] { return true; }, [] { xdesk::keys({"Return"}); })
        .then("the picker", [] {
            auto *p = qobject_cast<TFormDQTable *>(xdesk::shown("TFormDQTable"));
            return p && xdesk::hasKeyboard(p);
        }, [] {
            // Down to 모친, then Enter.
            auto *p = qobject_cast<TFormDQTable *>(xdesk::shown("TFormDQTable"));
            for (int i = 0; i < 10 && !pickerRowText(p).contains(QStringLiteral("모친")); ++i) {
                const int before = p->currentRow();
                xdesk::keys({"Down"});
                waitUntil([&] { return p->currentRow() != before; }, 2000);
            }
            xdesk::keys({"Return"});
        })
        .then("back in the sheet", [&] {
            return xdesk::hasKeyboard(&w) && w.xEditRelation[0]->GetText().trimmed() == QStringLiteral("모친");
        }, [&] {
            // Enter moves on to the name.
            ASSERT_TRUE(waitUntil([&] { return w.xEditName[0]->hasFocus(); }));
            xdesk::type("FAM93");
            xdesk::keys({"Tab"});
            ASSERT_TRUE(waitUntil([&] { return w.xEditBirthday[0]->hasFocus(); }));
            xdesk::type("19520506");
        })
        .then("typed", [&] {
            return w.xEditName[0]->GetText().trimmed() == "FAM93" && w.xEditBirthday[0]->GetText() == "1952.05.06";
        }, [] { xdesk::keys({"F12"}); })
        .then("saved and closed", [&] { return !w.isVisible(); });
    const bool ran = steps.run();
    if (!ran)
        xdesk::screenshot("family-two-pcs");
    ASSERT_TRUE(ran) << "relation '" << w.xEditRelation[0]->GetText().toStdString() << "' name '"
                     << w.xEditName[0]->GetText().toStdString() << "' birthday '"
                     << w.xEditBirthday[0]->GetText().toStdString() << "' focus "
                     << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // Both members, each with its birthday anniversary under its own row.
    dq::xbase::Dataset fam, dqms;
    ASSERT_TRUE(OpenTableDQFAM(data, fam, false, false) && fam.setOrder("DQFAM01"));
    ASSERT_TRUE(OpenTableDQMS(data, dqms, false, false) && dqms.setOrder("DQMS01"));
    QStringList members, birthdays;
    for (bool more = fam.seek(kFamilyKey); more && !fam.eof() && fam.field("DQFAM01") == kFamilyKey; more = fam.next())
        members << fam.field("DQFAM02") + ":" + fam.field("DQFAM03").trimmed() + ":" + fam.field("DQFAM07").trimmed();
    for (bool more = dqms.seek(kFamilyKey); more && !dqms.eof() && dqms.field("DQMS01") == kFamilyKey; more = dqms.next())
        birthdays << dqms.field("DQMS07") + ":" + dqms.field("DQMS08").trimmed() + ":" + dqms.field("DQMS02");
    EXPECT_EQ(members, (QStringList{QStringLiteral("1:부친:FAM92"), QStringLiteral("2:모친:FAM93")}));
    EXPECT_EQ(birthdays, (QStringList{QStringLiteral("1:부친:1950.03.04"), QStringLiteral("2:모친:1952.05.06")}));
}

} // namespace
