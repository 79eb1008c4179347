#include "customers/prints/uDQPrt22.h"

#include "Dataset.h"
#include "DatasetRowSource.h"
#include "IniFile.h"
#include "xDBReport2.h"
#include "xModule.h"
#include "xPrtOn.h"

SenderBlock SenderBlock::load()
{
    const dq::IniFile ini(xProgramLogPath(QStringLiteral("DQFORM.INI")));
    auto r = [&](const char *key) { return ini.readString(QStringLiteral("SENDER"), QString::fromLatin1(key), QString()); };
    SenderBlock s;
    s.Name = r("Name");
    s.Address = r("Address");
    s.Place = r("Place");
    s.Phones = r("Phones");
    s.Title = r("Title");
    s.Person = r("Person");
    s.Closing = r("Closing");
    s.Postage = r("Postage");
    s.Zip = r("Zip");
    return s;
}

QString TDQPRT22::spacedZip(const QString &zip)
{
    const QString head = zip.left(7);
    QString out;
    for (int i = 0; i < head.size(); ++i) {
        out += head.at(i);
        if (i < 6)
            out += QLatin1Char(' ');
    }
    return out;
}

TDQPRT22::Recipient TDQPRT22::recipientOf(dq::xbase::Dataset &t)
{
    auto f = [&](const char *c) { return t.field(QString::fromLatin1(c)); };
    Recipient r;
    r.work = f("DQM39").trimmed() == QLatin1String("1");
    if (r.work) {
        r.address1 = f("DQM22");
        r.address2 = f("DQM23");
        r.company = f("DQM24").trimmed() + QLatin1Char(' ') + f("DQM25").trimmed();
        r.name = f("DQM01").trimmed() + QLatin1Char(' ') + QString(f("DQM26")).remove(QLatin1Char(' '));
        r.zip = spacedZip(f("DQM21"));
    } else {
        r.address1 = f("DQM32");
        r.address2 = f("DQM33");
        r.name = f("DQM01");
        r.zip = spacedZip(f("DQM31"));
    }
    return r;
}

void TDQPRT22::Run(const QString &title)
{
    if (!Table || !Table->isOpen())
        return;
    sender_ = SenderBlock::load();
    DatasetRowSource rows(*Table);
    TxDBReport2 runner;
    runner.Title = title;
    runner.ReportName = QStringLiteral("DQPRT#22.DOC");
    runner.Table = &rows;
    runner.RangeFree = true;
    runner.FontSize = 10;
    runner.LPI = 6;
    runner.OnPrintRecord = [this, &runner] { PrintRecord(runner); };
    runner.Run();
}

void TDQPRT22::PrintRecord(TxDBReport2 &runner)
{
    dq::xbase::Dataset &t = *Table;
    if (runner.Prt->Range != QStringLiteral("현재위치")) {
        while (!t.eof() && t.field(QStringLiteral("DQM39")).trimmed() == QLatin1String("0"))
            if (!t.next())
                break;
        if (t.eof() || t.field(QStringLiteral("DQM39")).trimmed() == QLatin1String("0"))
            return;
    }
    PrintLabel(runner);
}

void TDQPRT22::PrintLabel(TxDBReport2 &runner)
{
    TxPrtOn &prt = *runner.Prt;
    const SenderBlock &s = sender_;
    int line = xPrtLine(prt) + 2;
    xPrtTextShift(prt, line, 16, QStringLiteral("#B14") + s.Name + QStringLiteral("#L"), -0.5, 0);
    ++line;
    xPrtText(prt, line, 10, s.Address);
    xPrtText(prt, line, 84, s.Place);
    ++line;
    xPrtText(prt, line, 10, s.Phones);
    ++line;
    xPrtText(prt, line, 10, s.Title);
    xPrtText(prt, line, 20, QStringLiteral("#B14") + s.Person + QStringLiteral("#L"));
    xPrtText(prt, line, 28, s.Closing);
    xPrtText(prt, line, 84, s.Postage);
    ++line;
    xPrtTextShift(prt, line, 10, QStringLiteral("#B12") + spacedZip(s.Zip) + QStringLiteral("#L"), 0.5, 0);
    line += 4;
    const Recipient r = recipientOf(*Table);
    ++line;
    xPrtText(prt, line, 50, r.address1);
    ++line;
    xPrtText(prt, line, 50, r.address2);
    ++line;
    if (r.work)
        xPrtText(prt, line, 50, r.company);
    line += 2;
    xPrtText(prt, line, 50, QStringLiteral("#B14") + r.name + QStringLiteral("님#L"));
    line += 2;
    xPrtText(prt, line, 56, r.zip);
}
