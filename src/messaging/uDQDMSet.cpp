/*
 * Edits the sender's address lines, postcode and telephone number that are kept in section DMINFO
 * of DQDM.INI, the file that also holds the print dialog's choice. The constructor reads the
 * values into the edits; only saveAndClose(), reached by the button or F12, writes them back.
 */
#include "uDQDMSet.h"

#include "IniFile.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Index i ties key, caption and Edits[i] together; the constructor also picks the telephone
// default by index 4.
const char *const kKeys[5] = {"USERADDR1", "USERADDR2", "USERADDR3", "USERCALL", "USERTELE"};
const char *const kCaptions[5] = {"첫번째줄", "두번째줄", "세번째줄", "우편번호", "전화번호"};
dq::IniFile dmSetDmIni()
{
    // Creates the LOG folder if it is absent; mkpath also succeeds when it already exists.
    QDir().mkpath(dq::winJoin(dq::programFolder(), QStringLiteral("LOG")));
    return dq::IniFile(xProgramLogPath(QStringLiteral("DQDM.INI")));
}
} // namespace

TFormDQDMSet::TFormDQDMSet(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" D.M'출력-환경설정"));
    auto *top = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral(" 우편발송라벨(D.M)인쇄시 사용할 주소를 입력하세요. "));
    auto *form = new QFormLayout(group);
    const dq::IniFile ini = dmSetDmIni();
    for (int i = 0; i < 5; ++i) {
        form->addRow(QString::fromUtf8(kCaptions[i]), Edits[i] = new QLineEdit);
        // A missing key shows a placeholder, and saving without editing it writes that placeholder
        // as the value.
        Edits[i]->setText(ini.readString("DMINFO", QString::fromLatin1(kKeys[i]), i == 4 ? "02-xxx-xxxx" : "_"));
    }
    top->addWidget(group);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("자료저장[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("저장취소[Esc]"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFormDQDMSet::saveAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormDQDMSet::saveAndClose()
{
    QList<dq::IniFile::Value> v;
    // All five values go out in one call, changed or not.
    for (int i = 0; i < 5; ++i)
        v.append({"DMINFO", QString::fromLatin1(kKeys[i]), Edits[i]->text()});
    dq::IniFile ini = dmSetDmIni();
    ini.writeStrings(v);
    accept();
}

void TFormDQDMSet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        saveAndClose();
        return;
    }
    QDialog::keyPressEvent(event);
}
