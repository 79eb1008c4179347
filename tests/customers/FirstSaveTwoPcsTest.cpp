// The one-row sheets of a customer saved for the first time on two PCs at the same moment: each
// PC (a process of its own on one folder) opens the sheet of a customer who has none, the user
// types, and both press F12 together. The customer keeps one row: one save stores it, the other
// finds it and is refused as a save over a newer one, with the message that makes its window
// show what is stored. Driven through the rules the windows' F12 calls, several customers per
// sheet, each a race of its own.
#include "CustomerTables.h"
#include "TestSupport.h"

#include "customers/attachments/CustomerDocuments.h"
#include "customers/siderecords/BusinessData.h"
#include "customers/siderecords/DQComLogic.h"
#include "foundation/RowChange.h"

#include "Dataset.h"
#include "uLibDQ.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

constexpr int kCustomers = 8;

QString code(int n) { return QStringLiteral("%1").arg(100 + n, 10); }

// What a sheet window holds from its opening to its F12.
struct Sheet {
    QString folder;
    Dataset t;
    DQComLogic::Items items{};
    PersonFields business;
    QList<CustomerDocuments::Slot> documents;
};

struct FirstSaveCase {
    const char *name;
    const char *table;
    const char *keyColumn;
    QString (*key)(int customer);                                          // the key column's value
    std::function<bool(Sheet &, int customer)> open;                      // the window opens
    std::function<bool(Sheet &, int customer, const QString &typed, QString *)> save; // F12
};

const std::vector<FirstSaveCase> &cases()
{
    static const std::vector<FirstSaveCase> all = {
        {"other details", "DQCOM.DBF", "DQCOM01", [](int c) { return code(c) + "M"; },
         [](Sheet &s, int c) { return DQComLogic::loadValues(s.folder, code(c) + "M", s.items); },
         [](Sheet &s, int c, const QString &typed, QString *error) {
             DQComLogic::Items values = s.items;
             values[DQComLogic::kFirst] = typed;
             return DQComLogic::saveValues(s.folder, code(c) + "M", values, error, &s.items);
         }},
        {"business data", "YQDOC.DBF", "YQDOC01", [](int c) { return code(c); },
         [](Sheet &s, int c) {
             if (!OpenTableYQDOC(s.folder, s.t, true, false))
                 return false;
             s.business.clear();
             return !BusinessData::find(s.t, code(c), "M", &s.business);
         },
         [](Sheet &s, int c, const QString &typed, QString *error) {
             PersonFields row = BusinessData::newRow({});
             row.insert("YQDOC03", typed);
             return BusinessData::save(s.t, code(c), "M", row, error, &s.business);
         }},
        {"documents", "DQDOC.DBF", "DQDOC01", [](int c) { return "M" + code(c); },
         [](Sheet &s, int c) {
             if (!OpenTableDQDOC(s.folder, s.t, true, false))
                 return false;
             s.documents = CustomerDocuments::load(s.t, "M" + code(c));
             return true;
         },
         [](Sheet &s, int c, const QString &typed, QString *error) {
             QList<CustomerDocuments::Slot> typedSlots = s.documents;
             typedSlots[0] = {typed, typed + ".hwp"};
             return CustomerDocuments::save(s.t, "M" + code(c), typedSlots, error, &s.documents);
         }},
    };
    return all;
}

// What a PC's F12 came to: stored, refused as a save over another PC's, or anything else.
enum Outcome : char { Stored = 's', Refused = 'r', Failed = 'f' };

class FirstSaveTwoPcs : public ::testing::TestWithParam<FirstSaveCase> {
protected:
    void SetUp() override { dqtest::createTables(folder.path(), {"DQCOM.DBF", "YQDOC.DBF", "DQDOC.DBF"}); }
    dqtest::TempProgramFolder folder;
};

TEST_P(FirstSaveTwoPcs, BothPcsSavingACustomersFirstRowAtOnceStoreOneRow)
{
    const FirstSaveCase &sheet = GetParam();
    constexpr int kPcs = 2;
    int go[kPcs][2], report[kPcs][2];
    pid_t pcs[kPcs];
    for (int pc = 0; pc < kPcs; ++pc) {
        ASSERT_EQ(pipe(go[pc]), 0);
        ASSERT_EQ(pipe(report[pc]), 0);
        pcs[pc] = fork();
        ASSERT_GE(pcs[pc], 0);
        if (pcs[pc] != 0)
            continue;
        close(go[pc][1]);
        close(report[pc][0]);
        for (int c = 1; c <= kCustomers; ++c) {
            Sheet s;
            s.folder = folder.path();
            if (!sheet.open(s, c))
                _exit(10);
            char byte = 'o';
            if (write(report[pc][1], &byte, 1) != 1) // the sheet is open here
                _exit(12);
            if (read(go[pc][0], &byte, 1) != 1) // both F12s at once
                _exit(11);
            QString why;
            const char outcome = sheet.save(s, c, QStringLiteral("PC%1").arg(pc + 1), &why) ? Stored
                : dq::rowChangeRefused(why)                                                 ? Refused
                                                                                            : Failed;
            if (outcome == Failed)
                std::fprintf(stderr, "%s: %s\n", sheet.name, why.toLocal8Bit().constData());
            if (write(report[pc][1], &outcome, 1) != 1)
                _exit(12);
        }
        _exit(0);
    }
    for (int pc = 0; pc < kPcs; ++pc)
        close(report[pc][1]);
    QStringList outcomes;
    for (int c = 1; c <= kCustomers; ++c) {
        for (int pc = 0; pc < kPcs; ++pc) {
            char opened = 0;
            ASSERT_EQ(read(report[pc][0], &opened, 1), 1);
            ASSERT_EQ(opened, 'o');
        }
        for (int pc = 0; pc < kPcs; ++pc)
            ASSERT_EQ(write(go[pc][1], "g", 1), 1);
        QString both;
        for (int pc = 0; pc < kPcs; ++pc) {
            char outcome = 0;
            ASSERT_EQ(read(report[pc][0], &outcome, 1), 1);
            both += QLatin1Char(outcome);
        }
        std::sort(both.begin(), both.end());
        outcomes << both;
    }
    for (int pc = 0; pc < kPcs; ++pc) {
        close(go[pc][1]);
        close(go[pc][0]);
        int status = 0;
        ASSERT_EQ(waitpid(pcs[pc], &status, 0), pcs[pc]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        close(report[pc][0]);
    }

    QStringList rowsPerCustomer, expectedRows;
    const QStringList keys = dqtest::columnValues(folder.path(), sheet.table, sheet.keyColumn, false);
    for (int c = 1; c <= kCustomers; ++c) {
        rowsPerCustomer << QString::number(keys.count(sheet.key(c).trimmed()));
        expectedRows << "1";
    }
    EXPECT_EQ(rowsPerCustomer.join(' ').toStdString(), expectedRows.join(' ').toStdString()) << "rows of each customer";
    EXPECT_EQ(outcomes.join(' ').toStdString(), QStringList(kCustomers, "rs").join(' ').toStdString())
        << "one PC stores (s), the other is told (r)";
}

INSTANTIATE_TEST_SUITE_P(Sheets, FirstSaveTwoPcs, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<FirstSaveCase> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(' ', '_');
                             return name.toStdString();
                         });

} // namespace
