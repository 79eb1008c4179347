/*
 * Searches the memo files of one customer table and turns the matching ones into result rows. The
 * search text is first cut into terms; run then opens the table in key order, reads and decodes
 * the memo files one by one and hands each text to scan. A matching memo is joined to its customer
 * through the code in its file name.
 */
#include "customers/attachments/MemoScanLogic.h"

#include "Cp949.h"
#include "Dataset.h"
#include "customers/persons/PersonTable.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kError = QStringLiteral("메모파일오류");

QString red(const QString &text)
{
    return QStringLiteral("<font color=\"red\">") + text.toHtmlEscaped() + QStringLiteral("</font>");
}

} // namespace

QStringList MemoScanLogic::terms(const QString &searchText)
{
    // The text is trimmed as a whole, not piece by piece, so "a, b" gives "a" and " b" with its
    // blank. An empty text splits into one empty piece, which is dropped below; with no terms at
    // all, scan matches any memo.
    QStringList pieces = searchText.trimmed().split(QLatin1Char(','));
    const QString last = pieces.takeLast();
    if (!last.isEmpty())
        pieces << last;
    return pieces.mid(0, kMaxTerms);
}

MemoScanLogic::Memo MemoScanLogic::scan(const QString &text, bool readable, const QStringList &terms)
{
    Memo m;
    if (!readable) {
        m.match = true;
        m.lines = 1;
        m.plain = kError;
        m.html = red(kError);
        return m;
    }
    QStringList kept;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (!line.trimmed().isEmpty())
            kept << line;
    m.lines = int(kept.size());
    m.plain = kept.join(QLatin1Char('\n'));
    // The first occurrence of each term, as ranges of the plain text.
    QList<QPair<qsizetype, qsizetype>> marks;
    for (const QString &term : terms) {
        // indexOf would find an empty term at 0, so it is set to -1 by hand to count as missing.
        const qsizetype at = term.isEmpty() ? -1 : m.plain.indexOf(term);
        if (at < 0)
            return m; // a term is missing: no match
        marks << qMakePair(at, at + term.size());
    }
    m.match = true;
    QString html;
    // Walks the plain text and jumps over each marked range it enters. When two terms start at the
    // same place the longer one wins: "ab" and "abc" both found at 0 give end = 3.
    for (qsizetype i = 0; i < m.plain.size();) {
        qsizetype end = -1;
        for (const auto &mk : marks)
            if (mk.first == i)
                end = qMax(end, mk.second);
        if (end > i) {
            html += red(m.plain.mid(i, end - i));
            i = end;
            continue;
        }
        const QChar c = m.plain.at(i++);
        html += c == QLatin1Char('\n') ? QStringLiteral("<br>") : QString(c).toHtmlEscaped();
    }
    m.html = html;
    return m;
}

QString MemoScanLogic::codeOf(const QString &fileName)
{
    // Four characters go at each end, the prefix with its dash and the extension: "DQM-12.TXT" has
    // 10 characters, so mid(4, 2) leaves "12".
    const QString name = QFileInfo(fileName).fileName();
    return PersonTable::padCode(name.mid(4, name.size() - 8));
}

MemoScanLogic::Table MemoScanLogic::Table::persons()
{
    // open has no default in the struct, so it must be set here before run tests it; the other
    // members keep their DQM defaults.
    Table t;
    t.open = &OpenTableDQM;
    return t;
}

MemoScanLogic::Table MemoScanLogic::Table::companies()
{
    Table t;
    t.open = &OpenTableDQC;
    t.code = QStringLiteral("DQC");
    t.infoField = QStringLiteral("DQC08");
    t.telField = QStringLiteral("DQM27");
    t.mobileField = QStringLiteral("DQM13");
    t.addr1Field = QStringLiteral("DQM22");
    t.addr2Field = QStringLiteral("DQM23");
    return t;
}

bool MemoScanLogic::run(const QString &folder, const Table &table, const QStringList &terms, QList<Row> &rows,
                        const std::function<bool(int, int)> &step, QString *error)
{
    dq::xbase::Dataset t;
    // The key order is set before the walk because seekExact below looks customers up by their
    // code.
    if (!table.open || !table.open(folder, t, false, false) || !t.setOrder(table.keyField)) {
        if (error)
            *error = xOpenTableMessage(t).isEmpty() ? t.errorText() : xOpenTableMessage(t);
        return false;
    }
    aDirectory files;
    xDirList(dq::winJoin(folder, QStringLiteral("MEMO\\") + table.code + QStringLiteral("-*.TXT")), files);
    const QString memoFolder = dq::findExisting(folder, QStringLiteral("MEMO"));
    int done = 0;
    for (const aDirectoryItem &item : std::as_const(files)) {
        if (item.Kind != QLatin1String("F"))
            continue;
        if (step && !step(done, int(files.size())))
            break;
        ++done;
        // Reaching the limit ends the walk like a stop from step does: the rows so far stay and
        // the result is still true.
        if (rows.size() >= kMaxResults)
            break;
        const QString name = item.Name.trimmed();
        QFile f(QDir(memoFolder).filePath(name));
        const bool readable = f.open(QIODevice::ReadOnly);
        const Memo memo = scan(readable ? dq::cp949::decode(f.readAll()) : QString(), readable, terms);
        // The seek comes after the text test, so the table is searched for matching memos only. It
        // also places t on the record whose fields fill the row; a memo without a customer record
        // is left out.
        if (!memo.match || !t.seekExact(codeOf(name)))
            continue;
        Row r;
        r.html = memo.html;
        r.plain = memo.plain;
        r.lines = memo.lines;
        r.code = t.field(table.keyField).trimmed();
        r.nameInfo = t.field(table.nameField).trimmed() + QLatin1Char('\n') + t.field(table.infoField).trimmed();
        r.phones = t.field(table.telField).trimmed() + QLatin1Char('\n') + t.field(table.mobileField).trimmed();
        r.address = t.field(table.addr1Field).trimmed() + QLatin1Char('\n') + t.field(table.addr2Field).trimmed();
        r.recNo = t.recNo();
        rows << r;
    }
    t.close();
    return true;
}
