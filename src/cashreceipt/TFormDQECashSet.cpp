/*
 * Edits the receipt settings on two pages, one for form and printer and one for the issuer. The
 * constructor only builds the widgets; the first showing fills them from the settings file.
 * saveValues gathers them again by key and writes them together, for the save button, F12 and the
 * test print alike. Plain text fields are found through edits_, so their keys there must match the
 * setting keys, while the combos and the check box are handled one by one.
 */
#include "TFormDQECashSet.h"

#include "ECashPrintReceipt.h"
#include "ECashPrintSettings.h"
#include "PrtTemplateEditor.h"
#include "TFormDQECashPrint.h"
#include "xEdit.h"
#include "xModule.h"
#include "xPrtTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kPlaceKey = QStringLiteral("DQECashSet");
const QString kBizNoError = QStringLiteral("사업자등록번호에 오류가 있습니다");

// The text edits of the two pages: key, label, width in characters.
struct EditSpec {
    const char *key, *label;
    int width;
};
// Each key is both the setting's name and the field's key in edits_. FRTEL2 has no label because
// it continues the phone number row above it.
const EditSpec kIssuer[] = {{"FRNO", "등록번호", 12},   {"FRCOMP", "업 체 명", 24},   {"FRNAME", "대표자명", 10},
                            {"FRADDR1", "사업장주소1", 32}, {"FRADDR2", "주소2", 32}, {"FRUP", "업    태", 40},
                            {"FRJONG", "종    목", 40},   {"FRTEL1", "전화번호", 14},   {"FRTEL2", "", 14}};
} // namespace

TFormDQECashSet::TFormDQECashSet(QString dataFolder, QWidget *parent) : QDialog(parent), dataFolder_(std::move(dataFolder))
{
    setWindowTitle(QStringLiteral(" 현금영수증 환경설정"));
    auto *root = new QVBoxLayout(this);
    Tabs = new QTabWidget;
    root->addWidget(Tabs);

    auto *page1 = new QWidget;
    auto *form1 = new QFormLayout(page1);
    ComboBoxForm = new QComboBox;
    // The list position plus 1 is stored as CFORM, so new forms belong at the end or saved choices
    // would shift.
    ComboBoxForm->addItem(QStringLiteral("1.자사제공 A4 표준양식"));
    form1->addRow(new QLabel(QStringLiteral("1. 현금영수증에 사용할 양식을 선택하세요")));
    form1->addRow(ComboBoxForm);
    auto *item = new QLineEdit;
    item->setMaxLength(20);
    edits_.insert(QStringLiteral("CPUM"), item);
    form1->addRow(QStringLiteral("품목"), item);
    ComboBoxModel = new QComboBox;
    ComboBoxModel->addItems({QStringLiteral("사용안함"), QStringLiteral("SRP350"), QStringLiteral("STP131"), QStringLiteral("HS-P01")});
    form1->addRow(QStringLiteral("모 델 명"), ComboBoxModel);
    ComboBoxPort = new QComboBox;
    ComboBoxPort->addItem(QStringLiteral("LPT1"));
    // Together with LPT1 this makes 31 choices. The text itself is saved, not its position.
    for (int n = 1; n <= 30; ++n)
        ComboBoxPort->addItem(QStringLiteral("COM%1").arg(n));
    form1->addRow(QStringLiteral("포트번호"), ComboBoxPort);
    // What "LPT1" stands for on this PC: a device, a file or a print queue's name.
    auto *lpt = new QLineEdit;
    lpt->setMaxLength(120);
    lpt->setToolTip(QStringLiteral("LPT1 을 선택한 경우의 출력장치입니다 ( 예: /dev/usb/lp0 , 프린터 이름 )"));
    edits_.insert(QStringLiteral("LPTPORT"), lpt);
    form1->addRow(QStringLiteral("LPT1 출력장치"), lpt);
    ComboBoxBaud = new QComboBox;
    ComboBoxBaud->addItems({"1200", "2400", "4800", "9600", "14400", "19200", "38400"});
    form1->addRow(QStringLiteral("통신속도"), ComboBoxBaud);
    CheckBoxDirect = new QCheckBox(QStringLiteral("일반 프린터 대신에 영수증 프린터를 직접 설정합니다"));
    CheckBoxDirect->setToolTip(QStringLiteral("프린터 드라이버를 설치하여 사용하는 경우에는 체크하지 마세요"));
    form1->addRow(CheckBoxDirect);
    Tabs->addTab(page1, QStringLiteral(" 1.현금영수증 관련 "));

    auto *page2 = new QWidget;
    auto *form2 = new QFormLayout(page2);
    for (const EditSpec &s : kIssuer) {
        auto *e = new QLineEdit;
        e->setMaxLength(s.width);
        // Wide fields stop growing at 32 digits: FRUP accepts 40 characters but is laid out like a
        // field of 32, plus 12 pixels.
        e->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * std::min(s.width, 32) + 12);
        // The mask puts the hyphens in, and they count towards the 12 characters allowed. With a
        // mask set, Qt emits editingFinished only for a completely filled number, so checkBizNo
        // does not run on a half-typed one.
        if (QLatin1String(s.key) == QLatin1String("FRNO"))
            e->setInputMask(QStringLiteral("999-99-99999"));
        edits_.insert(QString::fromLatin1(s.key), e);
        form2->addRow(QString::fromUtf8(s.label), e);
        if (QLatin1String(s.key) == QLatin1String("FRNO")) {
            LabelFrNoError = new QLabel(kBizNoError);
            LabelFrNoError->setStyleSheet(QStringLiteral("color: red"));
            form2->addRow(QString(), LabelFrNoError);
            connect(e, &QLineEdit::editingFinished, this, &TFormDQECashSet::checkBizNo);
        }
    }
    Tabs->addTab(page2, QStringLiteral(" 2.발급자정보 "));

    auto *buttons = new QHBoxLayout;
    auto *editButton = new QPushButton(QStringLiteral("양식변경"));
    auto *testButton = new QPushButton(QStringLiteral("시험인쇄"));
    auto *save = new QPushButton(QStringLiteral("저장[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    buttons->addWidget(editButton);
    buttons->addWidget(testButton);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(editButton, &QPushButton::clicked, this, &TFormDQECashSet::editTemplate);
    connect(testButton, &QPushButton::clicked, this, &TFormDQECashSet::testPrint);
    // The window closes only after a successful save, so entries are not lost when the file cannot
    // be written.
    connect(save, &QPushButton::clicked, this, [this] {
        if (saveValues())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// IniPath, when set, replaces the usual settings file for loading, saving and the test print.
QString TFormDQECashSet::path() const { return IniPath.isEmpty() ? ECashPrintSettings::settingsPath() : IniPath; }

// Undoes the conversions of saveValues: CFORM 1 selects entry 0. A stored text that is not in its
// combo gives index -1, which leaves that combo without a selection.
void TFormDQECashSet::loadValues()
{
    auto value = [this](const char *key) { return ECashPrintSettings::windowValue(QString::fromLatin1(key), path()); };
    ComboBoxForm->setCurrentIndex(xStrToInt(value("CFORM")) - 1);
    ComboBoxModel->setCurrentIndex(ComboBoxModel->findText(value("P1Name")));
    // MatchFixedString ignores case, so a stored "com3" still selects COM3.
    ComboBoxPort->setCurrentIndex(ComboBoxPort->findText(value("P1Port").trimmed(), Qt::MatchFixedString));
    ComboBoxBaud->setCurrentIndex(ComboBoxBaud->findText(value("P1Baud").trimmed()));
    CheckBoxDirect->setChecked(value("PR1ON") == QLatin1String("Y"));
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        it.value()->setText(ECashPrintSettings::windowValue(it.key(), path()));
    // The warning stays hidden after loading, whatever number is stored, until the field has been
    // edited.
    LabelFrNoError->hide();
}

// Goes through the known setting keys rather than the widgets. A key without a branch of its own
// is looked up in edits_, so adding a setting also means adding a branch here or a field in the
// constructor.
bool TFormDQECashSet::saveValues()
{
    QList<QPair<QString, QString>> values;
    for (const ECashSettingKey &k : ECashPrintSettings::keys()) {
        QString v;
        if (k.key == QLatin1String("CFORM"))
            v = QString::number(ComboBoxForm->currentIndex() + 1);
        else if (k.key == QLatin1String("PR1ON"))
            v = CheckBoxDirect->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
        else if (k.key == QLatin1String("P1Name"))
            v = ComboBoxModel->currentText();
        else if (k.key == QLatin1String("P1Port"))
            v = ComboBoxPort->currentText();
        else if (k.key == QLatin1String("P1Baud"))
            v = ComboBoxBaud->currentText();
        else
            v = xStoredText(edits_.value(k.key));
        values.append({k.key, v});
    }
    if (!ECashPrintSettings::save(values, path())) {
        xMessage(QStringLiteral("환경설정을 저장할 수 없습니다.\r\r") + path());
        return false;
    }
    return true;
}

bool TFormDQECashSet::editTemplate()
{
    // A missing template ends this with false before the editor is opened.
    const QString file = xTemplatePath(dataFolder_, ECashPrint::kTemplateName);
    if (!QFile::exists(file))
        return false;
    return xPrtOpenTemplateEditor(file);
}

bool TFormDQECashSet::testPrint()
{
    // The test print reads its settings from the file, not from the widgets, so they are saved
    // first. Cancelling the window afterwards does not take that save back.
    if (!saveValues())
        return false;
    // No table or records are needed, as TestPrint touches neither.
    TFormDQECashPrint print(dataFolder_, nullptr, {});
    print.SettingsPath = path();
    print.Port.lptTarget = LptTarget;
    return print.TestPrint();
}

void TFormDQECashSet::checkBizNo()
{
    // Only shows or hides the warning; saveValues does not look at it, so a number that fails the
    // check can still be saved.
    LabelFrNoError->setVisible(!xCheckBizNo(edits_.value(QStringLiteral("FRNO"))->text()));
}

void TFormDQECashSet::showEvent(QShowEvent *event)
{
    // Runs on the first showing only. When the same window is hidden and shown again, it keeps its
    // place and the values in its fields.
    if (!placed_) {
        placed_ = true;
        xApplyFormColor(this);
        loadValues();
        xReadPosition(this, kPlaceKey, 190, 280);
    }
    QDialog::showEvent(event);
}

void TFormDQECashSet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        if (saveValues())
            accept();
        // Returns even when saving failed, so the key is not passed on to QDialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQECashSet::done(int result)
{
    // Accepting and rejecting both end here, so the place is remembered either way. The vertical
    // position is passed before the horizontal one.
    xWritePosition(this, kPlaceKey, y(), x());
    QDialog::done(result);
}
