#include "customers/persons/uDQMimport.h"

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

namespace {

enum MimportClean { CleanPlain, CleanTrim, CleanTrimPhone, CleanPhone, CleanDate };

struct MimportMapping {
    int cell; // 1-based sheet column
    const char *column;
    MimportClean clean;
};

const MimportMapping kMimportMappings[] = {
    {2, "DQM01", CleanPlain},      {3, "DQM02", CleanPlain},      {4, "DQM07", CleanDate},       {5, "DQM04", CleanPlain},
    {6, "DQM09", CleanPlain},      {7, "DQM08", CleanPlain},      {8, "DQM06", CleanPlain},      {9, "DQM03", CleanPlain},
    {10, "DQM19", CleanPlain},     {11, "DQM20", CleanPlain},     {12, "DQM12", CleanTrimPhone}, {13, "DQM13", CleanTrimPhone},
    {14, "DQM62", CleanPlain},     {15, "DQM63", CleanPlain},     {16, "DQM18", CleanPlain},     {17, "DQM40", CleanPlain},
    {18, "DQM31", CleanTrim},      {21, "DQM34", CleanTrimPhone}, {22, "DQM36", CleanPhone},     {23, "DQM35", CleanTrimPhone},
    {24, "DQM24", CleanPlain},     {25, "DQM25", CleanTrim},      {26, "DQM26", CleanPlain},     {27, "DQM21", CleanTrim},
    {30, "DQM27", CleanTrimPhone}, {31, "DQM29", CleanTrimPhone}, {32, "DQM28", CleanTrimPhone}, {33, "DQM58", CleanPlain},
    {34, "DQM59", CleanPlain},     {35, "DQM39", CleanPlain},     {36, "DQM49", CleanPlain},     {38, "DQM10", CleanPlain},
    {39, "DQM15", CleanPlain},     {40, "DQM41", CleanPlain},     {41, "DQM43", CleanPlain},     {42, "DQM11", CleanPlain},
    {43, "DQM16", CleanPlain},     {44, "DQM42", CleanPlain},     {45, "DQM44", CleanPlain},     {46, "DQM71", CleanPlain},
    {47, "DQM72", CleanPlain},     {48, "DQM73", CleanPlain},     {49, "DQM74", CleanPlain},     {50, "DQM75", CleanPlain},
};

} // namespace

QString TDQMimport::cleaned(const QString &cell)
{
    QString t = cell.trimmed();
    if (t.startsWith(QLatin1Char('?')))
        t.remove(0, 1);
    return t;
}

void TDQMimport::ImportRow(const QString &mode, const TExcelCells &cells, QString &answer)
{
    if (!Table || !Table->isOpen()) {
        answer = QStringLiteral("F");
        return;
    }
    Dataset &t = *Table;
    auto cell = [&](int n) { return cells[size_t(n - 1)]; };
    if (xIsBlank(cell(1))) {
        answer = QStringLiteral("E");
        return;
    }
    const QString code = PersonTable::padCode(cell(1));
    // Mode "init" reopens the emptied table in record order: the number is sought in its tag.
    if (t.order() != PersonTable::OrderCode && !t.setOrder(PersonTable::OrderCode)) {
        answer = QStringLiteral("F");
        return;
    }
    // The number is sought over its full width, so "1" never finds "10".
    if (mode != QLatin1String("over") && t.seekExact(code)) {
        answer = QStringLiteral("D");
        return;
    }

    PersonFields row;
    row.insert(QStringLiteral("DQM05"), code);
    for (const MimportMapping &m : kMimportMappings) {
        const QString raw = cell(m.cell);
        QString v;
        switch (m.clean) {
        case CleanPlain: v = raw; break;
        case CleanTrim: v = cleaned(raw); break;
        case CleanTrimPhone: v = xPhoneFormat(cleaned(raw)); break;
        case CleanPhone: v = xPhoneFormat(raw); break;
        case CleanDate: v = xNormalizeDate(raw); break;
        }
        row.insert(QString::fromLatin1(m.column), v);
    }
    const QString home = cleaned(cell(19)) + QLatin1Char(' ') + cleaned(cell(20));
    row.insert(QStringLiteral("DQM32"), xSplitAddress(home, 1));
    row.insert(QStringLiteral("DQM33"), xSplitAddress(home, 2));
    const QString work = cleaned(cell(28)) + QLatin1Char(' ') + cleaned(cell(29));
    row.insert(QStringLiteral("DQM22"), xSplitAddress(work, 1));
    row.insert(QStringLiteral("DQM23"), xSplitAddress(work, 2));

    // The values as the table holds them, for the search columns.
    for (auto it = row.begin(); it != row.end(); ++it)
        it.value() = PersonTable::fitColumn(it.key(), it.value());
    const bool workMail = row.value(QStringLiteral("DQM39")).trimmed() == QLatin1String("1");
    row.insert(QStringLiteral("DQM17"), PersonTable::fitColumn(QStringLiteral("DQM17"),
                                                               row.value(workMail ? QStringLiteral("DQM21") : QStringLiteral("DQM31"))));
    row.insert(QStringLiteral("DQM65"), PersonTable::searchColumn65(row));
    row.insert(QStringLiteral("DQM66"), PersonTable::searchColumn66(row));
    row.insert(QStringLiteral("DQM67"), PersonTable::searchColumn67(row));

    bool ok = t.seekExact(code) ? t.lockRecord() : t.appendBlank();
    for (auto it = row.cbegin(); ok && it != row.cend(); ++it)
        ok = t.setField(it.key(), it.value());
    ok = ok && t.unlockRecord() && t.commit();
    if (!ok) {
        t.cancelChanges();
        t.unlockRecord();
        answer = QStringLiteral("F");
        return;
    }
    answer = QStringLiteral("N");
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
    window.HintText = QStringLiteral("표준 엑셀포맷을 지원합니다.");
    window.Importer = this;
    window.RowCallback = &TDQMimport::rowRoutine;
    window.Table = &sink;
    window.BeforeEmpty = [this] { return clearOldNumbers(); };
    window.AskMode = [&window] {
        const dq::ExcelImportMode mode = TFormExcel2Stat::ask(&window);
        if (mode == dq::ExcelImportMode::Init && !xRightDelete()) {
            xMessage(QStringLiteral("자료를 모두 지우고 불러오려면 삭제권한이 있어야 합니다.\r\r확인 후 다시 작업바랍니다."));
            return dq::ExcelImportMode::Stop;
        }
        return mode;
    };
}

void TDQMimport::Run(QWidget *parent)
{
    if (!Table || !Table->isOpen())
        return;
    const int oldOrder = Table->order();
    Table->setOrder(PersonTable::OrderCode);
    dq::DatasetExcelTable sink(Table);
    TFormExcel2DBF window(parent);
    prepare(window, sink);
    window.exec();
    if (Table->isOpen())
        Table->setOrder(oldOrder);
}
