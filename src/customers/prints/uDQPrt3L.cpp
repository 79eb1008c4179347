/*
 * Builds receipt tickets as raw printer bytes and sends them to a port or file, or collects them
 * as text for a preview. Run loads the template and lets TxDBReport2 walk the rows, calling
 * PrintRecord for each ticket. PrintRecord gets the tokens from rowFields and then uses ticketText
 * for the preview or ticketBytes for output. PreviewLines and firstOfRun_ carry state from ticket
 * to ticket, so Run resets them first. The memo splitter here also serves the consultation ledger.
 */
#include "customers/prints/uDQPrt3L.h"

#include "Cp949.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "IniFile.h"
#include "RawPort.h"
#include "xDBReport2.h"
#include "xModule.h"
#include "xPrtOn.h"
#include "xPrtStat.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kPrt3LTemplateLines = 99;
constexpr int kTicketLines = 13;

// The bytes have no terminator and the last marker contains a zero byte, so they must be copied
// with the explicit length 3.
struct Marker {
    const char *text;
    const char bytes[3];
};
// Replaced in this order.
constexpr Marker kMarkers[] = {{".R2C2", {'\x1D', '\x21', '\x12'}},
                               {".R2C1", {'\x1D', '\x21', '\x02'}},
                               {".R1C2", {'\x1D', '\x21', '\x10'}},
                               {".R1C1", {'\x1D', '\x21', '\x00'}}};

const QByteArray kStart("\x1B\x47\x01\x1B\x4D\x30", 6);
const QByteArray kCrLf("\r\n");
const QByteArray kCut("\x1D\x56\x01", 3);

} // namespace

// CR LF is replaced before a lone CR, otherwise one break would count as two. Empty lines at the
// end go but inner ones stay: "a\r\n\r\nb\r\n" gives "a", "", "b", and an empty memo gives an
// empty list. Text beyond the 67th character is dropped, not wrapped.
QStringList xDQFrontMemoLines(const QString &memo)
{
    QString text = memo;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() > 100)
        lines = lines.mid(0, 100);
    for (QString &l : lines)
        l = l.left(67);
    return lines;
}

QString TDQPrt3L::portSetting()
{
    const QString v = dq::IniFile(xProgramLogPath(QStringLiteral("DQFRONT.INI")))
                          .readString(QStringLiteral("DQFRONT"), QStringLiteral("RAWPORT"), QStringLiteral("LPT1"))
                          .trimmed();
    // The read default covers a missing key; this covers a key that is present but blank.
    return v.isEmpty() ? QStringLiteral("LPT1") : v;
}

TPrtFields TDQPrt3L::rowFields(dq::xbase::Dataset &table)
{
    TPrtFields fields;
    fields.append({QStringLiteral(".SEQ"), QString(), QString()});
    for (int i = 1; i <= 12; ++i) {
        // Padded to two digits to match the field names: 3 gives token .F03 and field DQFRONT03.
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        fields.append({QStringLiteral(".F") + n, table.field(QStringLiteral("DQFRONT") + n), QString()});
    }
    const QStringList memo = xDQFrontMemoLines(table.field(QStringLiteral("DQFRONT88")));
    for (int i = 1; i <= 5; ++i)
        fields.append({QStringLiteral(".MEMO%1").arg(i), memo.value(i - 1), QString()});
    return fields;
}

// Each line is encoded to CP949 first and its markers are replaced afterwards, so the control
// bytes do not pass through the encoder. A template list that is too short yields empty lines,
// keeping the count at 13. With all lines empty the ticket has 6 + 26 + 10 + 3 = 45 bytes.
QByteArray TDQPrt3L::ticketBytes(const QStringList &templateLines, const TPrtFields &fields)
{
    QByteArray out = kStart;
    for (int i = 0; i < kTicketLines; ++i) {
        QByteArray line = dq::cp949::encode(xFillTemplateLine(templateLines.value(i), fields));
        for (const Marker &m : kMarkers)
            line.replace(QByteArray(m.text), QByteArray(m.bytes, 3));
        out += line + kCrLf;
    }
    for (int i = 0; i < 5; ++i)
        out += kCrLf;
    return out + kCut;
}

// Works on text without encoding and removes the size markers, which have no meaning on screen.
QStringList TDQPrt3L::ticketText(const QStringList &templateLines, const TPrtFields &fields)
{
    QStringList out;
    for (int i = 0; i < kTicketLines; ++i) {
        QString line = xFillTemplateLine(templateLines.value(i), fields);
        for (const Marker &m : kMarkers)
            line.remove(QString::fromLatin1(m.text));
        out << line;
    }
    return out;
}

void TDQPrt3L::Run(const QString &title)
{
    if (!Table || !Table->isOpen())
        return;
    lines_ = QStringList(kPrt3LTemplateLines);
    if (!xLoadTemplate(xTemplatePath(xDataFolder(), QStringLiteral("DQPRT#L1.TXT")), lines_))
        return;
    PreviewLines.clear();
    firstOfRun_ = true;

    DatasetRowSource rows(*Table);
    TxDBReport2 runner;
    runner.Title = title;
    runner.ReportName = QStringLiteral("DQPRT#L1.TXT");
    runner.Table = &rows;
    runner.RangeFree = true;
    runner.RawMode = true;
    runner.OnPrintRecord = [this, &runner] { PrintRecord(runner); };
    runner.Run();

    // PreviewLines is filled only for the screen target, so printer and file runs open no window.
    if (ShowPreview && !PreviewLines.isEmpty()) {
        QDialog preview;
        preview.setWindowTitle(title);
        auto *text = new QPlainTextEdit(&preview);
        text->setReadOnly(true);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        text->setPlainText(PreviewLines.join(QLatin1Char('\n')));
        auto *layout = new QVBoxLayout(&preview);
        layout->addWidget(text);
        preview.resize(480, 560);
        preview.exec();
    }
}

void TDQPrt3L::PrintRecord(TxDBReport2 &runner)
{
    TxPrtOn &prt = *runner.Prt;
    const TPrtFields fields = rowFields(*Table);
    if (prt.Target == QLatin1String("SCR")) {
        // Mirrors the paper: 13 lines, five blank ones for the feed and a cut mark, 19 entries a
        // ticket.
        PreviewLines << ticketText(lines_, fields) << QStringList(5) << QStringLiteral("----8<----");
        return;
    }
    QString target;
    if (prt.Target == QLatin1String("TXT")) {
        target = prt.TextFileName;
        if (dq::RawPort::devicePath(target).isEmpty())
            target = QFileInfo(target).absoluteFilePath();
        // The chosen file holds this run's tickets only.
        if (firstOfRun_)
            QFile::remove(dq::RawPort::devicePath(target));
    } else {
        target = portSetting();
    }
    firstOfRun_ = false;

    dq::RawPort port(target);
    const QByteArray ticket = ticketBytes(lines_, fields);
    const qsizetype head = kStart.size();
    // Start codes, body and cut are written separately with a flush between them, and the first
    // failure skips the remaining steps. The body is what lies between the 6 start bytes and the 3
    // cut bytes, 36 bytes of a 45-byte ticket.
    const bool ok = port.open() && port.write(ticket.left(head)) && port.flush() && port.write(ticket.mid(head, ticket.size() - head - kCut.size()))
                    && port.flush() && port.write(kCut) && port.close();
    if (!ok) {
        // On the printer the port comes from the settings: the message says which one to mend.
        xMessage(prt.Target == QLatin1String("TXT")
                     ? port.errorString()
                     : port.errorString() + QStringLiteral("\r\r접수증 프린터(%1)를 상담관리의 { 환경설정 - 2. 접수증 프린터 }에서 "
                                                           "확인하십시오.")
                                                .arg(target));
        // Cancelling through the status keeps the same port error from coming up again for each
        // remaining ticket.
        if (runner.status())
            runner.status()->Cancelled = true;
    }
}
