/*
 * Prints mailing labels that carry a stored sender block and each person's chosen address.
 * SenderBlock keeps the sender in DQFORM.INI, and TFormDQSender edits it; both walk the same field
 * table, so keys, captions and values stay matched. TDQPRT22 reads the sender once per print, and
 * TxDBReport2 calls PrintRecord for each label. PrintRecord passes over persons excluded from
 * mailing, and PrintLabel lays out the sender and, below it, the recipient.
 */
#include "customers/prints/uDQPrt22.h"

#include "Dataset.h"
#include "DatasetRowSource.h"
#include "IniFile.h"
#include "xDBReport2.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

// Ties each INI key to its caption and its member. A field added here is loaded, saved and shown
// in the dialog without further code, but PrintLabel places each value by hand and needs its own
// line.
const QList<SenderBlock::Field> &SenderBlock::fields()
{
    static const QList<Field> list = {
        {"Name", "보내는곳(상호)", &SenderBlock::Name},   {"Address", "주      소", &SenderBlock::Address},
        {"Place", "지 역 명", &SenderBlock::Place},        {"Phones", "전화번호", &SenderBlock::Phones},
        {"Title", "직      함", &SenderBlock::Title},      {"Person", "보내는사람", &SenderBlock::Person},
        {"Closing", "맺음말", &SenderBlock::Closing},      {"Postage", "요금표시", &SenderBlock::Postage},
        {"Zip", "우편번호", &SenderBlock::Zip},
    };
    return list;
}

// A key that is not in the file gives an empty string, so a first run starts with a blank sender.
SenderBlock SenderBlock::load()
{
    const dq::IniFile ini(xProgramLogPath(QStringLiteral("DQFORM.INI")));
    SenderBlock s;
    for (const Field &f : fields())
        s.*f.value = ini.readString(QStringLiteral("SENDER"), QString::fromLatin1(f.key), QString());
    return s;
}

// Collects all values and writes them in one call. On failure it returns false and gives the
// reason in error, which may be null.
bool SenderBlock::save(QString *error) const
{
    // The folder may not exist before the first save, so it is created first.
    QDir().mkpath(QFileInfo(xProgramLogPath(QStringLiteral("DQFORM.INI"))).absolutePath());
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQFORM.INI")));
    QList<dq::IniFile::Value> values;
    for (const Field &f : fields())
        values.append({QStringLiteral("SENDER"), QString::fromLatin1(f.key), this->*f.value});
    if (ini.writeStrings(values))
        return true;
    if (error)
        *error = ini.lastError();
    return false;
}

TFormDQSender::TFormDQSender(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 보내는사람 ( 우편라벨 )"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const SenderBlock stored = SenderBlock::load();
    int row = 0;
    // Edits receives its fields in the order of this table, and Save pairs them again by index.
    // Both loops must keep that order.
    for (const SenderBlock::Field &f : SenderBlock::fields()) {
        auto *edit = new QLineEdit(stored.*f.value);
        edit->setObjectName(QStringLiteral("xEditSender") + QLatin1String(f.key));
        grid->addWidget(new QLabel(QString::fromUtf8(f.label)), row, 0);
        grid->addWidget(edit, row++, 1);
        Edits << edit;
    }
    layout->addLayout(grid);
    BitBtnOk = new QPushButton(QStringLiteral("확인[F12]"));
    BitBtnOk->setObjectName("BitBtnOk");
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtnCancel->setObjectName("BitBtnCancel");
    // Keeps Enter in a text field from pressing a button and closing the dialog.
    for (QPushButton *b : {BitBtnOk, BitBtnCancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { Save(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F12), this, this, [this] { Save(); });
    resize(460, sizeHint().height());
}

// Stores the trimmed texts and closes with Accepted. After a failed write the dialog stays open
// with the input intact, so the user can try again or cancel.
bool TFormDQSender::Save()
{
    SenderBlock s;
    const QList<SenderBlock::Field> &fields = SenderBlock::fields();
    for (int i = 0; i < fields.size(); ++i)
        s.*fields[i].value = Edits[i]->text().trimmed();
    QString error;
    if (!s.save(&error)) {
        xMessage(QStringLiteral("보내는사람 정보를 저장할 수 없습니다.\r\r") + error);
        return false;
    }
    accept();
    return true;
}

// Puts a blank after each of the first six characters and drops everything past the seventh:
// "123-456" becomes "1 2 3 - 4 5 6". A shorter code such as "12345" also gets a blank after its
// last digit.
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

// Chooses the address by the mailing choice in DQM39. Only "1" takes the work columns; every other
// value, "3" included, takes the home columns and leaves company empty.
TDQPRT22::Recipient TDQPRT22::recipientOf(dq::xbase::Dataset &t)
{
    auto f = [&](const char *c) { return t.field(QString::fromLatin1(c)); };
    Recipient r;
    r.work = f("DQM39").trimmed() == QLatin1String("1");
    if (r.work) {
        r.address1 = f("DQM22");
        r.address2 = f("DQM23");
        r.company = f("DQM24").trimmed() + QLatin1Char(' ') + f("DQM25").trimmed();
        // Blanks inside DQM26 are removed as well, so "과 장" is printed as "과장" after the name.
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
    // Read at the start of each print, so changes saved in the sender dialog show on the next one.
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
    // When only the current row is printed, the user picked that person, so the label comes out
    // even if DQM39 is "0".
    if (runner.Prt->Range != QStringLiteral("현재위치")) {
        // Moves Table itself forward to the next person who gets mail. With choices 0, 0, 1 from
        // the current row on, two rows are passed and the label is made from the third.
        while (!t.eof() && t.field(QStringLiteral("DQM39")).trimmed() == QLatin1String("0"))
            if (!t.next())
                break;
        // The loop can also stop because next() failed, so the row is tested again; without this
        // an excluded person at the end would get a label.
        if (t.eof() || t.field(QStringLiteral("DQM39")).trimmed() == QLatin1String("0"))
            return;
    }
    PrintLabel(runner);
}

void TDQPRT22::PrintLabel(TxDBReport2 &runner)
{
    TxPrtOn &prt = *runner.Prt;
    const SenderBlock &s = sender_;
    // All rows count from the current print line. If that is 0, the sender takes rows 2 to 6, the
    // address starts on row 11, the name is on 15 and the postal code on 17.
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
    // For a home address the row stays blank but is still counted, so name and postal code keep
    // their place on the label.
    if (r.work)
        xPrtText(prt, line, 50, r.company);
    line += 2;
    xPrtText(prt, line, 50, QStringLiteral("#B14") + r.name + QStringLiteral("님#L"));
    line += 2;
    xPrtText(prt, line, 56, r.zip);
}
