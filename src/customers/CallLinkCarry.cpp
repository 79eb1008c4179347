/*
 * Replaces a customer number in the call logs, which stay open from open to close so that many
 * numbers can be carried without reopening them. For each log, carry first gathers the matching
 * record numbers through the index and then rewrites those records singly. A record that fails is
 * reported and the rest still go on. With no log open, carry does nothing.
 */
#include "customers/CallLinkCarry.h"

#include "Dataset.h"
#include "WinPath.h"
#include "uLibDQ.h"

#include <algorithm>
#include <vector>

using dq::xbase::Dataset;

struct CallLinkCarry::Rep {
    QString folder, kind;
    std::vector<std::unique_ptr<Dataset>> logs;
};

CallLinkCarry::CallLinkCarry(QString dataFolder, QString kind) : rep_(std::make_unique<Rep>())
{
    rep_->folder = std::move(dataFolder);
    rep_->kind = std::move(kind);
}

CallLinkCarry::~CallLinkCarry() { close(); }

bool CallLinkCarry::open(QString *error)
{
    close();
    for (const char *name : {"DQCIDT", "DQCID"}) {
        const QString table = QString::fromLatin1(name);
        if (dq::findExisting(rep_->folder, table + QStringLiteral(".DBF")).isEmpty())
            continue; // no such log in this data folder
        auto t = std::make_unique<Dataset>();
        const TOpenTableProc open = dq::openerByName(QStringLiteral("OpenTable") + table);
        // The order set here is the one carry seeks in. If either log fails, both are closed, so a
        // run never starts with half of them.
        if (!open || !open(rep_->folder, *t, false, false) || !t->setOrder(QStringLiteral("CIDSERI"))) {
            if (error) {
                const QString text = xOpenTableMessage(*t);
                *error = text.isEmpty() ? t->errorText() : text;
            }
            close();
            return false;
        }
        rep_->logs.push_back(std::move(t));
    }
    return true;
}

void CallLinkCarry::close()
{
    for (auto &t : rep_->logs)
        t->close();
    rep_->logs.clear();
}

void CallLinkCarry::carry(const QString &oldNo, const QString &newNo, QStringList &failures)
{
    const QString bare = oldNo.trimmed();
    if (bare.isEmpty())
        return;
    const QString serial = QStringLiteral("CIDSERI");
    for (auto &log : rep_->logs) {
        Dataset &t = *log;
        // The calls of the number, as stored right-aligned and as older versions stored it.
        std::vector<uint32_t> rows;
        // For number 12 the padded form is sought first, then plain "12". A number filling the
        // whole width has equal forms, and the break below spares the second search.
        for (const QString &form : {oldNo, bare}) {
            if (!t.seek(form))
                continue;
            for (; !t.eof() && t.recNo() != 0 && t.field(serial).trimmed() == bare; t.next())
                if (t.field(QStringLiteral("CIDMODE")).trimmed() == rep_->kind)
                    rows.push_back(t.recNo());
            if (form == bare)
                break;
        }
        // Both searches can reach the same record; it must be rewritten only once.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        // Writing waits until the walk has ended, because a new CIDSERI moves the record within
        // the very index being walked.
        for (uint32_t r : rows) {
            // Checked again, since another PC may have changed or deleted the record after it was
            // gathered.
            if (!t.go(r) || t.isDeleted() || t.field(serial).trimmed() != bare)
                continue;
            if (!t.lockRecord() || !t.setField(serial, newNo) || !t.unlockRecord() || !t.commit()) {
                // The error text is taken before the clean-up calls, which could replace it.
                failures << QStringLiteral("%1 %2: %3").arg(t.tableName(), bare, t.errorText());
                t.cancelChanges();
                t.unlockRecord();
            }
        }
    }
}
