/*
 * Builds a four-tab settings window whose controls are mostly found by the settings key they edit.
 * The constructor registers check boxes and edits in checks_ and edits_, loadValues fills them
 * from the settings file, and saveValues walks TaxSettings::keys() to gather the values and write
 * them in one call. The form lists, the balance choice and the detail choice have no entry in
 * those maps and are handled by name in both directions. The first show loads the values, so
 * IniPath has to be set before it.
 */
#include "uDQTaxSet.h"

#include "TSGSet.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kBizNoError = QStringLiteral("사업자등록번호에 오류가 있습니다");
}

TFormDQTaxSet::TFormDQTaxSet(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 환경설정"));
    auto *root = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    root->addWidget(Tabs);

    // Returns the layout of a new tab. The tab widget takes over the page, and the page its
    // layout, so nothing here needs deleting.
    auto page = [&](const QString &title) {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        Tabs->addTab(w, title);
        return l;
    };
    // Registering the box under its key is what makes loadValues and saveValues see it; a box
    // created without this step would be neither loaded nor saved.
    auto checkBox = [&](QVBoxLayout *l, const char *key, const QString &caption) {
        auto *c = new QCheckBox(caption);
        checks_.insert(QString::fromLatin1(key), c);
        l->addWidget(c);
        return c;
    };
    // A mask takes precedence over maxLength, since it already fixes the length; 0 without a mask
    // leaves the edit's default limit. The caller must put the returned edit into a layout, which
    // gives it a parent.
    auto lineEdit = [&](const char *key, int maxLength, const QString &mask = QString()) {
        auto *e = new QLineEdit;
        if (!mask.isEmpty())
            e->setInputMask(mask);
        else if (maxLength > 0)
            e->setMaxLength(maxLength);
        edits_.insert(QString::fromLatin1(key), e);
        return e;
    };

    // 1. Tax invoice
    auto *t1 = page(QStringLiteral(" 1.세금계산서 관련 "));
    t1->addWidget(new QLabel(QStringLiteral("1. 세금계산서에 사용할 양식을 선택하세요")));
    ComboBoxSForm = new QComboBox;
    ComboBoxSForm->addItems({QStringLiteral("1.자사제공 A4 폼용지"), QStringLiteral("2.자사제공 연속전산용지(2P)"),
                             QStringLiteral("3.타사제공 전산용지(낱장, A4, 183mmx133mm)"),
                             QStringLiteral("4.타사제공 전산용지(낱장, A4, 182mmx128mm)"),
                             QStringLiteral("5.퀵레포트 A4 빈용지에 출력 ")});
    t1->addWidget(ComboBoxSForm);
    checkBox(t1, "SGS_SLINEOK", QStringLiteral("2. 세금계산서 하단 여백에 다음과 같이 인쇄합니다"));
    t1->addWidget(lineEdit("SGS_SLINE", 80));
    checkBox(t1, "SGS_DANOK", QStringLiteral("3. 품목+규격을 품목에 인쇄합니다"));
    checkBox(t1, "SGS_SEQOK", QStringLiteral("4. 문서번호를 인쇄하지 않습니다"));
    checkBox(t1, "SGS_SSPCOK", QStringLiteral("5. 빈칸에 '이하여백'이라고 추가로 인쇄합니다"));
    t1->addWidget(new QLabel(QStringLiteral("6. 품목이 여러개인 경우 다음과 같이 인쇄합니다")));
    // These two share one page, so Qt's auto-exclusive rule keeps exactly one ticked once
    // loadValues has set them.
    RadioButtonD1 = new QRadioButton(QStringLiteral("세부내역으로 인쇄"));
    RadioButtonD2 = new QRadioButton(QStringLiteral("..외 몇건으로 인쇄"));
    t1->addWidget(RadioButtonD1);
    t1->addWidget(RadioButtonD2);
    t1->addStretch();

    // 2. Statement
    auto *t2 = page(QStringLiteral(" 2.거래명세서 관련 "));
    t2->addWidget(new QLabel(QStringLiteral("1. 거래명세서에 사용할 양식을 선택하세요")));
    ComboBoxGForm = new QComboBox;
    ComboBoxGForm->addItems({QStringLiteral("1.자사제공 A4 표준양식(폼지)"), QStringLiteral("2.자사제공 연속전산용지(2P)"),
                             QStringLiteral("3.표준양식 빈용지( A4 )위에 2장 인쇄"),
                             QStringLiteral("4.표준양식 빈용지( A4 )위에 1장 인쇄")});
    t2->addWidget(ComboBoxGForm);
    checkBox(t2, "SGS_GLINEOK", QStringLiteral("2. 거래명세서 하단 여백에 다음과 같이 인쇄합니다"));
    t2->addWidget(lineEdit("SGS_GLINE", 80));
    checkBox(t2, "SGS_GDATE", QStringLiteral("3. 거래일자를 품명규격자리에 추가로 인쇄합니다"));
    checkBox(t2, "SGS_GSPCOK", QStringLiteral("4. 빈칸에 '이하여백'이라고 추가로 인쇄합니다"));
    checkBox(t2, "SGS_GTrmOK", QStringLiteral("5. 품명과 규격을 바짝 붙여서 인쇄합니다"));
    t2->addWidget(new QLabel(QStringLiteral("6. 이전미수와 결제잔액을 거래명세서에 다음과 같이 인쇄합니다 ")));
    const QString mis[3] = {QStringLiteral("이전미수와 결제잔액을 인쇄하지 않습니다"),
                            QStringLiteral("공급가 밑의 여백에 이전미수와 결제잔액을 추가로 인쇄합니다"),
                            QStringLiteral("공급가 밑의 여백에 이전미수(결제잔액)를 인쇄합니다")};
    for (int i = 0; i < 3; ++i) {
        RadioButtonM[i] = new QRadioButton(mis[i]);
        RadioButtonM[i]->setAutoExclusive(false); // "none ticked" is a state the file can hold
        // Replaces the exclusivity switched off above: ticking one clears the other two. Clearing
        // emits toggled(false), which the test on "on" ignores, so the handlers do not call each
        // other endlessly.
        connect(RadioButtonM[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                for (int j = 0; j < 3; ++j)
                    if (j != i)
                        RadioButtonM[j]->setChecked(false);
        });
        t2->addWidget(RadioButtonM[i]);
    }
    t2->addStretch();

    // 3. Common
    auto *t3 = page(QStringLiteral(" 3.공통사항 "));
    checkBox(t3, "SGS_HANName", QStringLiteral("1. 품목입력을 한글로 합니다"));
    checkBox(t3, "SGS_HANSpec", QStringLiteral("2. 규격입력을 한글로 합니다"));
    checkBox(t3, "SGS_ZEROHIDE", QStringLiteral("3. 단가, 수량이 0이면 공백으로 합니다"));
    checkBox(t3, "SGS_NODANS", QStringLiteral("4. 단가, 수량을 무조건 인쇄하지 않습니다"));
    checkBox(t3, "SGS_ZEROBUGA", QStringLiteral("5. 공급가액, 세액이 0이면 공백으로 합니다"));
    auto *buga = new QHBoxLayout;
    // Registered by hand because the checkBox helper would add it to the page's vertical layout,
    // while this one shares a row with the percentage edit.
    auto *bugaOk = new QCheckBox(QStringLiteral("6. 부가세 기능을 사용하며 부가세는"));
    checks_.insert(QStringLiteral("SGS_BUGAOK"), bugaOk);
    buga->addWidget(bugaOk);
    buga->addWidget(lineEdit("SGS_BUGAPER", 2));
    buga->addWidget(new QLabel(QStringLiteral("% 입니다")));
    buga->addStretch();
    t3->addLayout(buga);
    checkBox(t3, "SGS_ChangeNo", QStringLiteral("7. 저장된 문서번호를 변경하지 못하게 합니다"));
    t3->addWidget(new QLabel(QStringLiteral("8. 단가 인쇄방법을 선택하세요")));
    checkBox(t3, "SGS_ORGDAN", QStringLiteral("a. 단가 = ( 공급가액 / 수량 ) 공식으로 출력합니다"));
    checkBox(t3, "SGS_NEWDAN", QStringLiteral("b. 단가 = ( 공급가액 + 세액 ) / 수량  공식으로 출력합니다"));
    t3->addStretch();

    // 4. Supplier
    auto *t4 = page(QStringLiteral(" 4.공급자정보 "));
    t4->addWidget(new QLabel(QStringLiteral("세금계산서/거래명세서에 인쇄할 공급자정보를 입력하세요 ")));
    auto *form = new QFormLayout;
    LabelFrNoError = new QLabel(kBizNoError);
    LabelFrNoJongError = new QLabel(kBizNoError);
    for (QLabel *l : {LabelFrNoError, LabelFrNoJongError})
        l->setStyleSheet(QStringLiteral("color: red"));
    // Pairs a number edit with its red label. The check runs when editing finishes, not at each
    // keystroke, and only shows or hides the label; saveValues does not consult it. The lambda
    // copies both pointers because the parameters are gone when the signal arrives.
    auto withError = [&](QLineEdit *e, QLabel *error) {
        auto *row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(error);
        connect(e, &QLineEdit::editingFinished, this, [e, error] { error->setVisible(!xCheckBizNo(e->text())); });
        return row;
    };
    form->addRow(QStringLiteral("등록번호"), withError(lineEdit("SGS_FRNO", 0, QStringLiteral("999-99-99999")), LabelFrNoError));
    form->addRow(QStringLiteral("종사업장"),
                 withError(lineEdit("SGS_FRNOJONG", 0, QStringLiteral("999-99-99999")), LabelFrNoJongError));
    form->addRow(QStringLiteral("업 체 명"), lineEdit("SGS_FRCOMP", 24));
    form->addRow(QStringLiteral("대표자명"), lineEdit("SGS_FRNAME", 10));
    form->addRow(QStringLiteral("사업장주소1"), lineEdit("SGS_FRADDR1", 32));
    form->addRow(QStringLiteral("주소2"), lineEdit("SGS_FRADDR2", 32));
    form->addRow(QStringLiteral("업    태"), lineEdit("SGS_FRUP", 40));
    form->addRow(QStringLiteral("종    목"), lineEdit("SGS_FRJONG", 40));
    form->addRow(QStringLiteral("전화번호"), lineEdit("SGS_FRTEL1", 14));
    form->addRow(QString(), lineEdit("SGS_FRTEL2", 14));
    form->addRow(QStringLiteral("담당자명"), lineEdit("SGS_FRCONTACT", 30));
    form->addRow(QStringLiteral("휴 대 폰"), lineEdit("SGS_FRMOBILE", 20));
    form->addRow(QStringLiteral("이 메 일"), lineEdit("SGS_FREMAIL", 40));
    t4->addLayout(form);
    t4->addWidget(new QLabel(QStringLiteral("전자세금계산서에서의 공급자정보는 { 부가서비스 }에서 별도 관리합니다.")));
    t4->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *save = new QPushButton(QStringLiteral("저장[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    // The window closes only after a successful write; on failure it stays open with the entries
    // intact.
    connect(save, &QPushButton::clicked, this, [this] {
        if (saveValues())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFormDQTaxSet::path() const { return IniPath.isEmpty() ? TaxSettings::settingsPath() : IniPath; }

void TFormDQTaxSet::loadValues()
{
    const QString p = path();
    // A label left visible by earlier typing would otherwise refer to a number that is about to be
    // replaced.
    LabelFrNoError->hide();
    LabelFrNoJongError->hide();
    // Anything other than exactly "Y" unticks the box.
    for (auto it = checks_.cbegin(); it != checks_.cend(); ++it)
        it.value()->setChecked(TaxSettings::windowValue(it.key(), p) == QLatin1String("Y"));
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        it.value()->setText(TaxSettings::windowValue(it.key(), p));
    auto comboIndex = [&](const char *key, QComboBox *combo) {
        // The file counts forms from 1 and the list from 0: "3" selects index 2. A number outside
        // the list, such as 9 among five forms, selects nothing (-1), which saveValues writes back
        // as 0.
        const int v = xStrToInt(TaxSettings::windowValue(QString::fromLatin1(key), p));
        combo->setCurrentIndex(v >= 1 && v <= combo->count() ? v - 1 : -1);
    };
    comboIndex("SGS_SFORM", ComboBoxSForm);
    comboIndex("SGS_GFORM", ComboBoxGForm);
    const QString mis = TaxSettings::windowValue(QStringLiteral("SGS_GMISMODE"), p);
    // A value other than "0", "1" or "2" leaves all three unticked. Unticking by code works here
    // only because auto-exclusive is off.
    for (int i = 0; i < 3; ++i)
        RadioButtonM[i]->setChecked(mis == QString::number(i));
    const bool detail = TaxSettings::windowValue(QStringLiteral("SGS_DETOK"), p) == QLatin1String("Y");
    // Both calls are needed. Qt ignores setChecked(false) on the ticked button of an
    // auto-exclusive pair, so when D1 is ticked and the file says otherwise, it is the tick on D2
    // that clears it.
    RadioButtonD1->setChecked(detail);
    RadioButtonD2->setChecked(!detail);
    Tabs->setCurrentIndex(0);
}

bool TFormDQTaxSet::saveValues()
{
    QList<QPair<QString, QString>> values;
    // The key list drives the save, so the controls are looked up by key rather than the keys by
    // control. A key that matches no branch would be written as empty text; a new setting
    // therefore needs a registered control or a branch of its own.
    for (const TSGSetKey &k : TaxSettings::keys()) {
        QString v;
        if (QCheckBox *c = checks_.value(k.key))
            v = c->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
        else if (QLineEdit *e = edits_.value(k.key))
            v = xStoredText(e);
        else if (k.key == QLatin1String("SGS_SFORM"))
            v = QString::number(ComboBoxSForm->currentIndex() + 1);
        else if (k.key == QLatin1String("SGS_GFORM"))
            v = QString::number(ComboBoxGForm->currentIndex() + 1);
        else if (k.key == QLatin1String("SGS_GMISMODE")) {
            // With none ticked v stays empty, and that is what gets written.
            for (int i = 0; i < 3; ++i)
                if (RadioButtonM[i]->isChecked())
                    v = QString::number(i);
        } else if (k.key == QLatin1String("SGS_DETOK"))
            v = RadioButtonD1->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
        values.append({k.key, v});
    }
    // The message names the file, so the user can tell which path refused the write.
    if (!TaxSettings::save(values, path())) {
        xMessage(QStringLiteral("환경설정을 저장하지 못했습니다.\r\r") + path());
        return false;
    }
    return true;
}

void TFormDQTaxSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading happens once for each window object. Showing it again keeps the controls as they
    // are; a caller who wants the file's values again must call loadValues.
    if (placed_)
        return;
    placed_ = true;
    xApplyFormColor(this);
    loadValues();
    xReadPosition(this, QStringLiteral("SGSet"), 190, 280);
}

void TFormDQTaxSet::keyPressEvent(QKeyEvent *event)
{
    // Handled before QDialog sees the key; the others, Esc among them, keep their usual dialog
    // behaviour.
    if (event->key() == Qt::Key_F12) {
        if (saveValues())
            accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Saving, cancelling and closing by the title bar all end here, so the position is stored
// whichever way the window closes. Note that y is passed before x.
void TFormDQTaxSet::done(int result)
{
    xWritePosition(this, QStringLiteral("SGSet"), y(), x());
    QDialog::done(result);
}
