/*
 * Selects customers by the ticked conditions of a multi-condition dialog and stores the outcome in
 * the table itself. A run scans every row, tests it with matches and writes "1" or "0" to DQM98,
 * adding the caller's mark to the rows that pass. The selection is then read back through one
 * condition on DQM98, which both the returned filter text and countSelected use. Definitions and
 * items are parallel lists joined by index, and typed texts pass through prepared before they are
 * compared or saved.
 */
#include "customers/ledgers/PriScopeLogic.h"

#include "Condition.h"
#include "Cp949.h"
#include "Dataset.h"
#include "FolderListing.h"
#include "customers/ledgers/ScopeItems.h"
#include "customers/persons/PersonTable.h"
#include "uLibDQ.h"
#include "xModule.h"

using dq::xbase::Dataset;

namespace {

const QString kPriScopeSection = QStringLiteral("PRISCOPE");

// Byte-wise comparison in the table's code page, as the engine compares texts.
int compareStored(const QString &a, const QString &b)
{
    // Code page order differs from Unicode order: "갂" (81 41) sorts before "가" (B0 A1) here, but
    // after it in Unicode. Comparing the QStrings directly would move the ends of a range.
    const QByteArray x = dq::cp949::encode(a), y = dq::cp949::encode(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

QString rtrimmed(const QString &s)
{
    // Only blanks at the end go; leading blanks and other white space stay significant.
    int n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

bool isAddress(const QString &name)
{
    return name == QLatin1String("DQM22") || name == QLatin1String("DQM32") || name == QLatin1String("DQMDM");
}

QString blanksForB(QString text)
{
    // Lets a user ask for a blank at either end of an address text, where a typed one is trimmed
    // off: "b12" becomes " 12", which does not match "112". The replacement applies to every b in
    // the text.
    text.replace(QLatin1Char('b'), QLatin1Char(' '));
    text.replace(QLatin1Char('B'), QLatin1Char(' '));
    return text;
}

} // namespace

const QList<PriScopeLogic::Definition> &PriScopeLogic::definitions()
{
    // The order fixes each item's index and the order of testing. DQMDM and MEMO are not read as
    // columns: matches resolves them through DQM39 and the memo file.
    static const QList<Definition> defs = {
        {QStringLiteral("DQM05"), QStringLiteral("관리번호"), Range, 10},
        {QStringLiteral("DQM19"), QStringLiteral("회원번호"), Range, 10},
        {QStringLiteral("DQM01"), QStringLiteral("고객성명%"), Contains, 22},
        {QStringLiteral("DQM02"), QStringLiteral("고객정보%"), Contains, 22},
        {QStringLiteral("DQM03"), QStringLiteral("성별*"), Equals, 10},
        {QStringLiteral("DQM04"), QStringLiteral("고객분류*"), Equals, 10},
        {QStringLiteral("DQM06"), QStringLiteral("구분코드"), Equals, 24},
        {QStringLiteral("DQM07"), QStringLiteral("구분일자"), Range, 10},
        {QStringLiteral("DQM09"), QStringLiteral("직업*"), Equals, 14},
        {QStringLiteral("DQM24"), QStringLiteral("직장상호%"), Contains, 30},
        {QStringLiteral("DQM25"), QStringLiteral("직장부서%"), Contains, 34},
        {QStringLiteral("DQM26"), QStringLiteral("직장직책*"), Contains, 10},
        {QStringLiteral("DQM22"), QStringLiteral("직장주소%"), Contains, 34},
        {QStringLiteral("DQM32"), QStringLiteral("자택주소%"), Contains, 22},
        {QStringLiteral("DQMDM"), QStringLiteral("디엠주소%"), DmAddress, 22},
        {QStringLiteral("MEMO"), QStringLiteral("메모장%"), Memo, 22},
    };
    return defs;
}

// One item per definition, since matches reads both lists with the same index.
PriScopeLogic::PriScopeLogic() : items(definitions().size()) {}

PriScopeLogic::Item &PriScopeLogic::item(const QString &name) { return scopeItem(definitions(), items, name); }

const PriScopeLogic::Item &PriScopeLogic::item(const QString &name) const
{
    return const_cast<PriScopeLogic *>(this)->item(name);
}

QString PriScopeLogic::prepared(const QString &name, const QString &text, bool second)
{
    // Range values are compared byte by byte, so a management number must get the stored padding
    // first; a blank one becomes ten spaces. Padding on the Equals fields has no effect in
    // matches, which strips trailing blanks from both sides.
    Q_UNUSED(second)
    if (name == QLatin1String("DQM05"))
        return xIsBlank(text) ? xSpaces(10) : PersonTable::padCode(text);
    if (name == QLatin1String("DQM04"))
        return xPadRight(text, 10);
    if (name == QLatin1String("DQM06"))
        return xPadRight(text, 2);
    if (name == QLatin1String("DQM09"))
        return xPadRight(text, 14);
    if (name == QLatin1String("DQM19") || name == QLatin1String("DQM03") || name == QLatin1String("DQM07")
        || name == QLatin1String("DQM26"))
        return text;
    return text.trimmed();
}

// Only the management numbers come back prepared (right-aligned again); the rest as read.
void PriScopeLogic::load()
{
    loadScopeItems(kPriScopeSection, definitions(), Range, items, [](const QString &name, const QString &text) {
        return name == QLatin1String("DQM05") ? prepared(name, text) : text;
    });
}

bool PriScopeLogic::save() const
{
    // Texts are written in prepared form, so a name typed with blanks around it is saved without
    // them.
    return saveScopeItems(kPriScopeSection, definitions(), Range, items,
                          [](const QString &name, const QString &text) { return prepared(name, text); });
}

// Ticked conditions are joined by AND, and the first that fails ends the test. With nothing ticked
// every row passes.
bool PriScopeLogic::matches(Dataset &dqm, FolderListing &names) const
{
    for (int i = 0; i < definitions().size(); ++i) {
        const Item &it = items[i];
        if (!it.checked)
            continue;
        const Definition &d = definitions()[i];
        // Preparation comes before the b replacement; the other way round, the blanks made from b
        // would be trimmed off again.
        QString value = prepared(d.name, it.from);
        if (isAddress(d.name))
            value = blanksForB(value);
        switch (d.kind) {
        case Range: {
            const QString stored = dqm.field(d.name);
            // Both ends belong to the range: from 10 to 20 accepts 10 and 20 themselves.
            if (compareStored(stored, value) < 0 || compareStored(stored, prepared(d.name, it.to, true)) > 0)
                return false;
            break;
        }
        case Equals:
            if (rtrimmed(dqm.field(d.name)) != rtrimmed(value))
                return false;
            break;
        case Contains:
            // Every text contains the empty string, so without the first test a ticked but empty
            // condition would accept all rows. As it stands it accepts none.
            if (value.isEmpty() || !dqm.field(d.name).contains(value))
                return false;
            break;
        case DmAddress: {
            const QString choice = dqm.field(QStringLiteral("DQM39")).trimmed();
            // The address searched is the one the customer's mailing choice points to: "1" the
            // workplace (DQM22), "2" the home (DQM32). Other choices, "3" for both included, leave
            // the column empty and the row fails.
            const QString column = choice == QLatin1String("1")   ? QStringLiteral("DQM22")
                                   : choice == QLatin1String("2") ? QStringLiteral("DQM32")
                                                                  : QString();
            if (value.isEmpty() || column.isEmpty() || !dqm.field(column).contains(value))
                return false;
            break;
        }
        case Memo: {
            if (value.isEmpty())
                return false;
            QStringList lines;
            // Memo is the last definition, so the file is read only for rows that passed every
            // other ticked condition. A memo that cannot be loaded counts as no match.
            if (!xLoadLines(lines, PersonTable::memoPath(names, dqm.field(QStringLiteral("DQM05")))))
                return false;
            if (!lines.join(QStringLiteral("\r\n")).contains(value))
                return false;
            break;
        }
        }
    }
    return true;
}

bool PriScopeLogic::run(const QString &dataFolder, const QString &markField, const QString &mark,
                        TPriScopeData &result, QString *error, int *lockedOut) const
{
    // Cleared first, so a failed run leaves no figures from an earlier one. Flags already written
    // to rows before the failure are not taken back here.
    result = TPriScopeData();
    if (lockedOut)
        *lockedOut = 0;
    Dataset dqm;
    auto fail = [&] {
        if (error) {
            // The message has to be fetched before the table is closed below.
            const QString opener = xOpenTableMessage(dqm);
            *error = opener.isEmpty() ? dqm.errorText() : opener;
        }
        dqm.close();
        return false;
    };
    if (!OpenTableDQM(dataFolder, dqm, false, false) || !dqm.setOrder(0))
        return fail();
    // Over an index known damaged no row is marked: the ledger lists none of them.
    if (!dqm.indexDamage().isOk()) {
        if (error)
            *error = dqm.indexDamage().userMessage();
        dqm.close();
        return false;
    }
    const QString flag = QStringLiteral("DQM98");
    int selected = 0;
    FolderListing names(dataFolder); // the memo folder listed once for the scan, not per row
    for (bool more = dqm.first(); more && !dqm.eof(); more = dqm.next()) {
        const bool pass = matches(dqm, names);
        const QString want = pass ? QStringLiteral("1") : QStringLiteral("0");
        // A row already as it should be is not written again.
        if (dqm.field(flag) == want && (!pass || dqm.field(markField) == mark)) {
            selected += pass ? 1 : 0;
            continue;
        }
        // A row that cannot be locked is skipped: it keeps its earlier flag, is left out of the
        // selected count and is reported through lockedOut.
        if (!dqm.lockRecord()) {
            if (lockedOut)
                ++*lockedOut;
            continue;
        }
        // Writing "0" is what removes rows of an earlier selection; their mark field is left
        // alone.
        bool ok = dqm.setField(flag, want);
        if (ok && pass)
            ok = dqm.setField(markField, mark);
        if (!ok || !dqm.unlockRecord()) {
            dqm.cancelChanges();
            dqm.unlockRecord();
            return fail();
        }
        selected += pass ? 1 : 0;
    }
    // The loop also ends when a read fails, so the last error tells a complete scan from a broken
    // one.
    if (!dqm.lastError().isOk() || !dqm.commit())
        return fail();
    result.Total = int(dqm.recordCount());
    result.Selected = selected;
    result.Filter = selectedCondition().text();
    dqm.close();
    return true;
}

dq::xbase::Condition PriScopeLogic::selectedCondition()
{
    return dq::xbase::Field(QStringLiteral("DQM98")).startsWith(QStringLiteral("1"));
}

int PriScopeLogic::countSelected(const QString &dataFolder)
{
    Dataset dqm;
    if (!OpenTableDQM(dataFolder, dqm, false, false) || !dqm.setOrder(0) || !dqm.setCondition(selectedCondition())) {
        // Failure gives -1, which keeps it apart from 0, a selection without rows.
        dqm.close();
        return -1;
    }
    const int n = dqm.queryCount();
    dqm.close();
    return n;
}
