#include "customers/persons/uDQMimport.h"

#include "customers/CustomerImport.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "customers/persons/PersonTable.h"
#include "TFormExcel2DBF.h"
#include "TFormExcel2Stat.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QFile>

using dq::xbase::Dataset;

QString TDQMimport::cleaned(const QString &cell) { return customerimport::cleaned(cell); }

void TDQMimport::ImportRow(const QString &mode, const TExcelCells &cells, QString &answer)
{
    using customerimport::Clean;
    answer = customerimport::importRow(Table, PersonTable::OrderCode, mode, cells, [&](const QString &code) {
        PersonFields row = customerimport::mapped(
            cells, {
                       {2, "DQM01", Clean::Plain},      {3, "DQM02", Clean::Plain},      {4, "DQM07", Clean::Date},
                       {5, "DQM04", Clean::Plain},      {6, "DQM09", Clean::Plain},      {7, "DQM08", Clean::Plain},
                       {8, "DQM06", Clean::Plain},      {9, "DQM03", Clean::Plain},      {10, "DQM19", Clean::Plain},
                       {11, "DQM20", Clean::Plain},     {12, "DQM12", Clean::TrimPhone}, {13, "DQM13", Clean::TrimPhone},
                       {14, "DQM62", Clean::Plain},     {15, "DQM63", Clean::Plain},     {16, "DQM18", Clean::Plain},
                       {17, "DQM40", Clean::Plain},     {18, "DQM31", Clean::Trim},      {21, "DQM34", Clean::TrimPhone},
                       {22, "DQM36", Clean::Phone},     {23, "DQM35", Clean::TrimPhone}, {24, "DQM24", Clean::Plain},
                       {25, "DQM25", Clean::Trim},      {26, "DQM26", Clean::Plain},     {27, "DQM21", Clean::Trim},
                       {30, "DQM27", Clean::TrimPhone}, {31, "DQM29", Clean::TrimPhone}, {32, "DQM28", Clean::TrimPhone},
                       {33, "DQM58", Clean::Plain},     {34, "DQM59", Clean::Plain},     {35, "DQM39", Clean::Plain},
                       {36, "DQM49", Clean::Plain},     {38, "DQM10", Clean::Plain},     {39, "DQM15", Clean::Plain},
                       {40, "DQM41", Clean::Plain},     {41, "DQM43", Clean::Plain},     {42, "DQM11", Clean::Plain},
                       {43, "DQM16", Clean::Plain},     {44, "DQM42", Clean::Plain},     {45, "DQM44", Clean::Plain},
                       {46, "DQM71", Clean::Plain},     {47, "DQM72", Clean::Plain},     {48, "DQM73", Clean::Plain},
                       {49, "DQM74", Clean::Plain},     {50, "DQM75", Clean::Plain},
                   });
        row.insert(QStringLiteral("DQM05"), code);
        auto cell = [&](int n) { return cleaned(customerimport::cell(cells, n)); };
        const QString home = cell(19) + QLatin1Char(' ') + cell(20);
        row.insert(QStringLiteral("DQM32"), xSplitAddress(home, 1));
        row.insert(QStringLiteral("DQM33"), xSplitAddress(home, 2));
        const QString work = cell(28) + QLatin1Char(' ') + cell(29);
        row.insert(QStringLiteral("DQM22"), xSplitAddress(work, 1));
        row.insert(QStringLiteral("DQM23"), xSplitAddress(work, 2));

        // The values as the table holds them, for the search columns.
        for (auto it = row.begin(); it != row.end(); ++it)
            it.value() = PersonTable::fitColumn(it.key(), it.value());
        const bool workMail = row.value(QStringLiteral("DQM39")).trimmed() == QLatin1String("1");
        row.insert(QStringLiteral("DQM17"),
                   PersonTable::fitColumn(QStringLiteral("DQM17"),
                                          row.value(workMail ? QStringLiteral("DQM21") : QStringLiteral("DQM31"))));
        row.insert(QStringLiteral("DQM65"), PersonTable::searchColumn65(row));
        row.insert(QStringLiteral("DQM66"), PersonTable::searchColumn66(row));
        row.insert(QStringLiteral("DQM67"), PersonTable::searchColumn67(row));
        return row;
    });
}

void TDQMimport::rowRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer)
{
    static_cast<TDQMimport *>(importer)->ImportRow(mode, cells, answer);
}

QString TDQMimport::clearOldNumbers()
{
    if (!Table || !Table->isOpen())
        return QString();
    const QString folder = Table->folder();
    QStringList codes;
    {
        const int order = Table->order();
        Table->setOrder(0);
        for (bool more = Table->first(); more && !Table->eof(); more = Table->next())
            if (!Table->isDeleted() && !Table->field(QStringLiteral("DQM05")).trimmed().isEmpty())
                codes << Table->field(QStringLiteral("DQM05"));
        Table->setOrder(order);
    }
    // Rows of the side tables whose key begins with one of the old numbers.
    using Opener = bool (*)(const QString &, Dataset &, bool, bool);
    const struct {
        Opener open;
        const char *tag;
        const char *prefix;
    } sides[] = {{&OpenTableDQCCM, "DQCCM01", ""}, {&OpenTableDQMS, "DQMS01", "M"}};
    for (const auto &side : sides) {
        Dataset t;
        if (!side.open(folder, t, true, false) || !t.setOrder(QString::fromLatin1(side.tag)))
            return xOpenTableMessage(t).isEmpty() ? t.errorText() : xOpenTableMessage(t);
        for (const QString &code : codes) {
            const QString key = QString::fromLatin1(side.prefix) + code;
            while (t.seek(key) && !t.eof() && t.recNo() != 0 && !t.isDeleted()
                   && t.field(QString::fromLatin1(side.tag)).startsWith(key)) {
                if (!t.lockRecord() || !t.deleteRecord() || !t.unlockRecord() || !t.commit())
                    return t.errorText();
            }
        }
    }
    for (const QString &code : codes) {
        for (const QString &file : {PersonTable::memoPath(folder, code), PersonTable::picturePath(folder, code)})
            if (QFile::exists(file) && !QFile::remove(file))
                return QStringLiteral("파일을 지울 수 없습니다.\r%1").arg(file);
    }
    Dataset events;
    if (!xEventOpen(folder, events, true, false)
        || !xEventAdd(QStringLiteral("DQM"), QStringLiteral("정리"), QStringLiteral("EXCEL"), QString(), events))
        return QStringLiteral("작업기록을 남길 수 없어 초기화하지 않았습니다.");
    return QString();
}

void TDQMimport::prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink)
{
    customerimport::prepare(window, sink, this, &TDQMimport::rowRoutine);
    window.BeforeEmpty = [this] { return clearOldNumbers(); };
}

void TDQMimport::Run(QWidget *parent)
{
    customerimport::run(Table, PersonTable::OrderCode, parent,
                        [this](TFormExcel2DBF &window, dq::DatasetExcelTable &sink) { prepare(window, sink); });
}
