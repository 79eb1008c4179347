#include "customers/transactions/DQLstOverview.h"

#include "customers/transactions/DQLstLogic.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

namespace {

using dq::xbase::Dataset;

bool lstOverviewFail(const Dataset &t, QString *error)
{
    if (error) {
        const QString opener = xOpenTableMessage(t);
        *error = opener.isEmpty() ? t.errorText() : opener;
    }
    return false;
}

// DQM04 DQC08 DQM13 DQC18 DQM12 DQC19 DQM21 DQM22 DQM23 DQM27 DQM29 DQM28 (trimmed, but DQM21).
QStringList companyColumns(Dataset &c)
{
    QStringList out;
    for (const char *col : {"DQM04", "DQC08", "DQM13", "DQC18", "DQM12", "DQC19", "DQM21", "DQM22", "DQM23", "DQM27",
                            "DQM29", "DQM28"}) {
        const QString v = c.field(QString::fromLatin1(col));
        out << (qstrcmp(col, "DQM21") == 0 ? v : v.trimmed());
    }
    return out;
}

QString amount(qint64 v) { return xFormatMask(v, QString::fromLatin1(DQLstLogic::kAmountMask)).trimmed(); }

// Puts one ask of ledger lines in force: the tag's scope narrows the walk to low .. high, and
// the condition holds every line the walk visits to the ask itself (an index out of step with
// the table may list other lines under the asked keys; none of them is counted or shown). The
// condition is put in force even when the first move meets damage. False when a move failed
// (the reason in lastError()); a table the condition cannot be set on is never walked.
bool askLines(Dataset &l, const QString &low, const QString &high, const dq::xbase::Condition &lines,
              bool *walkable = nullptr)
{
    l.clearQuery();
    const bool scoped = l.setScope(low, high);
    const bool held = l.setCondition(lines);
    if (walkable)
        *walkable = held || l.hasQuery();
    return scoped && held;
}

} // namespace

const QStringList &DQLstOverview::corpHeaders()
{
    static const QStringList h = {"순번",       "고객번호",     "업체명",   "최근거래일",   "미수잔액", "고객분류",
                                  "대표자명",   "대표자휴대폰", "담당자명", "담장자휴대폰", "담당직책", "우편번호",
                                  "주소(행정구역)", "주소(상세주소)", "전화번호1", "전화번호2", "팩스번호", "자료위치"};
    return h;
}

const QStringList &DQLstOverview::listHeaders()
{
    static const QStringList h = {"순번",     "적요일자",     "거래내용", "비고사항",     "거래단가", "부가세",
                                  "수량",     "거래금액",     "입금금액", "미수금액",     "미수잔액", "고객번호",
                                  "업체명",   "고객분류",     "대표자명", "대표자휴대폰", "담당자명", "담장자휴대폰",
                                  "담당직책", "우편번호",     "주소(행정구역)", "주소(상세주소)", "전화번호1",
                                  "전화번호2", "팩스번호", "자료위치"};
    return h;
}

bool DQLstOverview::corpRows(const QString &dataFolder, QList<QStringList> &rows, QString *error, int maxRows)
{
    rows.clear();
    Dataset c, l;
    if (!OpenTableDQC(dataFolder, c, false, false) || !c.setOrder(QStringLiteral("DQM05")))
        return lstOverviewFail(c, error);
    if (!OpenTableDQLST(dataFolder, l, false, false) || !l.setOrder(QStringLiteral("DQLST01")))
        return lstOverviewFail(l, error);
    // A company whose lines cannot be read is left out; the first such failure is told after
    // the others are listed.
    QString failure;
    const auto failed = [&] {
        if (failure.isEmpty())
            lstOverviewFail(l, &failure);
    };
    for (bool more = c.first(); more && !c.eof() && rows.size() < maxRows; more = c.next()) {
        const QString code = c.field(QStringLiteral("DQM05"));
        // The company's lines by their key on the ledger's own tag.
        const QString key = DQLstLogic::key(code, QStringLiteral("C"));
        bool walkable = false;
        if (!askLines(l, key, key, DQLstLogic::lineCondition(code, QStringLiteral("C")), &walkable)) {
            failed();
            if (!walkable)
                return lstOverviewFail(l, error);
            continue;
        }
        if (l.eof())
            continue;
        if (!l.last()) {
            failed();
            continue;
        }
        if (l.eof())
            continue;
        const qint64 balance = DQLstLogic::number(l, "DQLST07");
        if (balance == 0)
            continue;
        QStringList row;
        row << xIntToStrPad(rows.size() + 1, 4) << code << c.field(QStringLiteral("DQM01")).trimmed()
            << l.field(QStringLiteral("DQLST02")) << amount(balance);
        row << companyColumns(c) << QString::number(c.recNo());
        rows << row;
    }
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    return true;
}

bool DQLstOverview::listRows(const QString &dataFolder, const QString &from, const QString &to,
                             QList<QStringList> &rows, QString *error, int maxRows)
{
    rows.clear();
    Dataset c, l;
    if (!OpenTableDQC(dataFolder, c, false, false) || !c.setOrder(QStringLiteral("DQM05")))
        return lstOverviewFail(c, error);
    if (!OpenTableDQLST(dataFolder, l, false, false) || !l.setOrder(QStringLiteral("DQLST02")))
        return lstOverviewFail(l, error);
    // Company lines of the period, in the order of their date.
    using dq::xbase::Field;
    if (!askLines(l, from, to,
                  Field(QStringLiteral("DQLST02")).between(from, to)
                      && Field(QStringLiteral("DQLST13")).equals(QStringLiteral("C"))))
        return lstOverviewFail(l, error);
    bool more = !l.eof();
    for (; more && !l.eof() && rows.size() < maxRows; more = l.next()) {
        const QString date = l.field(QStringLiteral("DQLST02"));
        QStringList row;
        row << xIntToStrPad(rows.size() + 1, 4) << date << l.field(QStringLiteral("DQLST03")).trimmed()
            << l.field(QStringLiteral("DQLST09")).trimmed()
            << xFormatMask(DQLstLogic::number(l, "DQLST10"), QStringLiteral("999,999,999")).trimmed()
            << xFormatMask(DQLstLogic::number(l, "DQLST12"), QStringLiteral("99,999,999")).trimmed()
            << xFormatMask(DQLstLogic::number(l, "DQLST11"), QStringLiteral("99,999,999")).trimmed()
            << amount(DQLstLogic::number(l, "DQLST04")) << amount(DQLstLogic::number(l, "DQLST06"))
            << amount(DQLstLogic::number(l, "DQLST05")) << amount(DQLstLogic::number(l, "DQLST07"))
            << l.field(QStringLiteral("DQLST01"));
        // The company by the code part of the key (its first 10 bytes).
        const QString code = l.field(QStringLiteral("DQLST01")).left(10);
        if (c.seekExact(code) && c.field(QStringLiteral("DQM05")) == code)
            row << c.field(QStringLiteral("DQM01")).trimmed() << companyColumns(c);
        else
            for (int i = 0; i < 13; ++i)
                row << QString();
        row << QString::number(l.recNo());
        rows << row;
    }
    // The walk stopped at damage: the lines before it are shown, and the damage is told.
    if (!more && !l.lastError().isOk())
        return lstOverviewFail(l, error);
    return true;
}
