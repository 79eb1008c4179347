/*
 * Provides a tabbed settings dialog as a frame and two dialogs built on it, one for quotations and
 * one for tax invoices and statements. The frame has the tab control, the save and cancel buttons,
 * the F12 key and the window position. A derived constructor adds its pages, fills them from a
 * settings object and calls place() last. Save() goes the other way: it fills a new settings
 * object from the widgets, writes it and closes the dialog only if that succeeds. Edits therefore
 * live in the widgets alone until Save(), and cancelling drops them.
 */
#include "uDQGJSet.h"

#include "BookGrid.h"
#include "QuotationSettings.h"

#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dq::quotation {

namespace {

// The box is made without a parent; the caller has to add it to a layout, whose widget then takes
// ownership. The object name lets it be found with findChild.
QCheckBox *check(const QString &name, const QString &text)
{
    auto *c = new QCheckBox(text);
    c->setObjectName(name);
    return c;
}

// The counterpart of the tick lambda in the TFormSGSet constructor; both sides must agree on "Y"
// for a ticked box.
QString yn(const QCheckBox *c) { return c->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"); }

// A combo box's index, -1 when its typed text matches no item.
int chosenIndex(const QComboBox *c) { return c->findText(c->currentText()); }

} // namespace

// ---- The frame ---------------------------------------------------------------------------------

BookSettingsDialog::BookSettingsDialog(const QString &objectName, const QString &title, const QString &key,
                                       QWidget *parent)
    : QDialog(parent), key_(key)
{
    setObjectName(objectName);
    setWindowTitle(title);
    PageControl = new QTabWidget;
    BitBtnSave = bookButton(QStringLiteral("BitBtnSave"), QStringLiteral("저장[F12]"));
    BitBtnCancel = bookButton(QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
    // Save() is supplied by the derived dialog. It is called only on a click or F12, when the
    // derived constructor has long finished and its widgets exist.
    connect(BitBtnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnSave);
    buttons->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
}

void BookSettingsDialog::place()
{
    // Derived constructors call this after their last addTab, since choosing a page in an empty
    // tab control has no effect. The position is kept under key_, so each dialog remembers its own
    // place.
    PageControl->setCurrentIndex(0);
    xReadPosition(this, key_, 190, 280);
}

void BookSettingsDialog::keyPressEvent(QKeyEvent *e)
{
    // Only F12 is handled here. Escape goes on to QDialog, which rejects the dialog just as the
    // cancel button does.
    if (e->key() == Qt::Key_F12)
        Save();
    else
        QDialog::keyPressEvent(e);
}

void BookSettingsDialog::done(int result)
{
    // accept() and reject() both pass through done(), so the position is remembered even when the
    // settings themselves are dropped.
    xWritePosition(this, key_, y(), x());
    QDialog::done(result);
}

// ---- Quotation settings ----------------------------------------------------------------------

QStringList TFormDQGJSet::formItems()
{
    // The place in this list is what gets stored, not the text: choosing the item marked "3."
    // saves "2". Reordering or inserting items would make existing settings point to another form,
    // so new ones belong at the end.
    return {QStringLiteral("1.자사제공 샘플양식(A4)"), QStringLiteral("2.자사제공 변경양식(A4)"),
            QStringLiteral("3.견본상사 견적서양식( A4 )"), QStringLiteral("4.자사제공 레포트양식"),
            QStringLiteral("5.견본상사 레포트양식")};
}

TFormDQGJSet::TFormDQGJSet(QWidget *parent)
    : BookSettingsDialog(QStringLiteral("TFormDQGJSet"), QStringLiteral(" 견적서 환경설정"), QStringLiteral("DQGJSet"), parent)
{
    auto *basic = new QWidget;
    auto *basicLayout = new QVBoxLayout(basic);
    ComboBoxGForm = new QComboBox;
    ComboBoxGForm->setObjectName(QStringLiteral("ComboBoxGForm"));
    // Being editable, the box can hold text that is no item at all, which is why Save() looks the
    // text up instead of trusting the current index.
    ComboBoxGForm->setEditable(true);
    ComboBoxGForm->addItems(formItems());
    basicLayout->addWidget(new QLabel(QStringLiteral("1. 견적서에 사용할 양식을 선택하세요.")));
    basicLayout->addWidget(ComboBoxGForm);
    // One label is made for each literal. fromUtf16 gets no length here and reads up to the
    // terminating zero that a string literal has.
    for (const char16_t *t : {u"견적서에 회사로고를 넣으려면 레포트양식으로 제작 의뢰하셔야 합니다.",
                              u"일반양식은 텍스트 편집기(메모장)로 수정이 가능하나  ",
                              u"레포트 양식은 이미지형식으로 제작된 관계로 수정작업이 필요하면 ", u"고객지원실로 문의하셔야 합니다."})
        basicLayout->addWidget(new QLabel(QString::fromUtf16(t)));
    basicLayout->addStretch();
    PageControl->addTab(basic, QStringLiteral(" 1.기본설정  "));

    auto *supplier = new QWidget;
    auto *form = new QFormLayout(supplier);
    form->addRow(new QLabel(QStringLiteral("견적서에 인쇄할 공급자정보를 입력하세요 ")));
    xEditFrNo = bookEdit("xEditFrNo", {}, 24);
    xEditFrComp = bookEdit("xEditFrComp", {}, 24);
    xEditFrName = bookEdit("xEditFrName", {}, 10);
    xEditFrAddr1 = bookEdit("xEditFrAddr1", {}, 32);
    xEditFrAddr2 = bookEdit("xEditFrAddr2", {}, 32);
    xEditFrUp = bookEdit("xEditFrUp", {}, 40);
    xEditFrJong = bookEdit("xEditFrJong", {}, 40);
    xEditFrTel = bookEdit("xEditFrTel", {}, 40);
    xEditFrFax = bookEdit("xEditFrFax", {}, 40);
    xEditFrDam = bookEdit("xEditFrDam", {}, 40);
    form->addRow(QStringLiteral("등록번호"), xEditFrNo);
    form->addRow(QStringLiteral("업 체 명"), xEditFrComp);
    form->addRow(QStringLiteral("대표자명"), xEditFrName);
    form->addRow(QStringLiteral("사업장주소1"), xEditFrAddr1);
    form->addRow(QStringLiteral("주소2"), xEditFrAddr2);
    form->addRow(QStringLiteral("업    태"), xEditFrUp);
    form->addRow(QStringLiteral("종    목"), xEditFrJong);
    form->addRow(QStringLiteral("전화번호"), xEditFrTel);
    form->addRow(QStringLiteral("팩스번호"), xEditFrFax);
    form->addRow(QStringLiteral("견적담당"), xEditFrDam);
    PageControl->addTab(supplier, QStringLiteral(" 2.공급자정보 "));


    // The settings are read once, when the dialog is built, and only after the widgets they go
    // into exist.
    const QuotationSettings s = QuotationSettings::readForWindow();
    // The stored form is an item index kept as text, so "2" selects the third item. An index
    // outside the list leaves no item selected.
    ComboBoxGForm->setCurrentIndex(xStrToInt(s.form));
    xEditFrNo->SetText(s.frNo);
    xEditFrComp->SetText(s.frComp);
    xEditFrName->SetText(s.frName);
    xEditFrAddr1->SetText(s.frAddr1);
    xEditFrAddr2->SetText(s.frAddr2);
    xEditFrUp->SetText(s.frUp);
    xEditFrJong->SetText(s.frJong);
    xEditFrTel->SetText(s.frTel);
    xEditFrFax->SetText(s.frFax);
    xEditFrDam->SetText(s.frDam);
    place();
}

void TFormDQGJSet::Save()
{
    // This starts from a new object and not from the one read at construction. A field that is not
    // copied from its widget here is written with its default, so an added setting needs a line
    // both in the constructor and here.
    QuotationSettings s;
    // The lookup compares the whole text, case included. If the text matches no item, the index is
    // -1 and "-1" is what gets stored.
    s.form = QString::number(chosenIndex(ComboBoxGForm));
    s.frNo = xEditFrNo->GetText();
    s.frComp = xEditFrComp->GetText();
    s.frName = xEditFrName->GetText();
    s.frAddr1 = xEditFrAddr1->GetText();
    s.frAddr2 = xEditFrAddr2->GetText();
    s.frUp = xEditFrUp->GetText();
    s.frJong = xEditFrJong->GetText();
    s.frTel = xEditFrTel->GetText();
    s.frFax = xEditFrFax->GetText();
    s.frDam = xEditFrDam->GetText();
    // A failed write shows its reason and leaves the dialog open with everything typed still in
    // place, so the save can be tried again.
    if (QString told; s.write(&told))
        accept();
    else
        xMessage(told);
}


// ---- Older invoice book settings --------------------------------------------------------------

QStringList TFormSGSet::taxFormItems()
{
    // Save() stores the first three by their index and uses the fourth, "3", for everything else.
    // A fifth item would need a change to that range as well.
    return {QStringLiteral("조르빈제공 낱장전산용지(A4)"), QStringLiteral("조르빈제공 연속전산용지(2P)"),
            QStringLiteral("타사제공 전산용지(낱장, A4, 183mmx133mm)"), QStringLiteral("타사제공 전산용지(낱장, A4, 182mmx128mm)")};
}

QStringList TFormSGSet::statementFormItems()
{
    // Save() tells only the first item from the rest, so with these two items the stored value is
    // "0" or "1".
    return {QStringLiteral("자사제공 낱장전산용지(A4)"), QStringLiteral("자사제공 연속전산용지(2P)")};
}

TFormSGSet::TFormSGSet(QWidget *parent)
    : BookSettingsDialog(QStringLiteral("TFormSGSet"), QStringLiteral(" 세금계산서"), QStringLiteral("SGSet"), parent)
{

    // Each page is built on its own widget, and addTab hands that widget to the tab control. The
    // page order follows the numbers in the tab titles.
    auto *forms = new QWidget;
    auto *formsLayout = new QVBoxLayout(forms);
    ComboBoxSForm = new QComboBox;
    ComboBoxSForm->setObjectName(QStringLiteral("ComboBoxSForm"));
    ComboBoxSForm->setEditable(true);
    ComboBoxSForm->addItems(taxFormItems());
    ComboBoxGForm = new QComboBox;
    ComboBoxGForm->setObjectName(QStringLiteral("ComboBoxGForm"));
    ComboBoxGForm->setEditable(true);
    ComboBoxGForm->addItems(statementFormItems());
    formsLayout->addWidget(new QLabel(QStringLiteral("1. 세금계산서에 사용할 양식을 선택하세요.")));
    formsLayout->addWidget(ComboBoxSForm);
    formsLayout->addWidget(new QLabel(QStringLiteral("2. 거래명세서에 사용할 양식을 선택하세요.")));
    formsLayout->addWidget(ComboBoxGForm);
    formsLayout->addStretch();
    PageControl->addTab(forms, QStringLiteral(" 1.양식설정 "));

    auto *supplier = new QWidget;
    auto *form = new QFormLayout(supplier);
    xEditFrNo = bookEdit("xEditFrNo", {}, 14);
    xEditFrComp = bookEdit("xEditFrComp", {}, 24);
    xEditFrName = bookEdit("xEditFrName", {}, 10);
    xEditFrAddr1 = bookEdit("xEditFrAddr1", {}, 32);
    xEditFrAddr2 = bookEdit("xEditFrAddr2", {}, 32);
    xEditFrUp = bookEdit("xEditFrUp", {}, 32);
    xEditFrJong = bookEdit("xEditFrJong", {}, 32);
    xEditFrTel1 = bookEdit("xEditFrTel1", {}, 14);
    xEditFrTel2 = bookEdit("xEditFrTel2", {}, 14);
    form->addRow(QStringLiteral("등록번호"), xEditFrNo);
    form->addRow(QStringLiteral("업 체 명"), xEditFrComp);
    form->addRow(QStringLiteral("대표자명"), xEditFrName);
    form->addRow(QStringLiteral("사 업 장"), xEditFrAddr1);
    // The empty label marks a continuation: this is the second line of the address above, and the
    // second telephone box further down is added the same way.
    form->addRow(QString(), xEditFrAddr2);
    form->addRow(QStringLiteral("업    태"), xEditFrUp);
    form->addRow(QStringLiteral("종    목"), xEditFrJong);
    form->addRow(QStringLiteral("전화번호"), xEditFrTel1);
    form->addRow(QString(), xEditFrTel2);
    PageControl->addTab(supplier, QStringLiteral(" 2.공급자정보 "));

    auto *options = new QWidget;
    auto *optionsLayout = new QVBoxLayout(options);
    CheckBoxHANName = check("CheckBoxHANName", QStringLiteral("1. 품목입력을 한글로 합니다."));
    CheckBoxHANSpec = check("CheckBoxHANSpec", QStringLiteral("2. 규격입력을 한글로 합니다."));
    CheckBoxZeroHide = check("CheckBoxZeroHide", QStringLiteral("3. 단가, 수량이 0이면 공백으로 합니다."));
    CheckBoxZeroBuga = check("CheckBoxZeroBuga", QStringLiteral("4. 공급가액, 세액이 0이면 공백으로 합니다."));
    CheckBoxDanOK = check("CheckBoxDanOK", QStringLiteral("5. 세금계산서 출력시에 단위위치에 규격을 인쇄합니다."));
    CheckBoxGDate = check("CheckBoxGDate", QStringLiteral("6. 거래명세서 인쇄시에 거래일자를 추가로 인쇄합니다."));
    CheckBoxSeqOK = check("CheckBoxSeqOK", QStringLiteral("7. 세금계산서 인쇄시에 문서번호를 인쇄하지 않습니다."));
    // The loop order is the order on the page, and the numbers 1 to 7 written in the texts rely on
    // it.
    for (QCheckBox *c : {CheckBoxHANName, CheckBoxHANSpec, CheckBoxZeroHide, CheckBoxZeroBuga, CheckBoxDanOK, CheckBoxGDate,
                         CheckBoxSeqOK})
        optionsLayout->addWidget(c);
    optionsLayout->addStretch();
    PageControl->addTab(options, QStringLiteral(" 3.기본설정 "));

    auto *margins = new QWidget;
    auto *marginsLayout = new QVBoxLayout(margins);
    // Each bottom-margin line is a switch plus a text. The two are stored separately, so a text
    // survives while its switch is off.
    CheckBoxSLineOK = check("CheckBoxSLineOK", QStringLiteral("1. 세금계산서 하단 여백에 다음과 같이 인쇄합니다."));
    CheckBoxGLineOK = check("CheckBoxGLineOK", QStringLiteral("2. 거래명세서 하단 여백에 다음과 같이 인쇄합니다."));
    xEditSLine = bookEdit("xEditSLine", {});
    xEditGLine = bookEdit("xEditGLine", {});
    marginsLayout->addWidget(CheckBoxSLineOK);
    marginsLayout->addWidget(xEditSLine);
    marginsLayout->addWidget(CheckBoxGLineOK);
    marginsLayout->addWidget(xEditGLine);
    marginsLayout->addStretch();
    PageControl->addTab(margins, QStringLiteral(" 4.하단여백 "));


    const SGBookSettings s = SGBookSettings::readForWindow();
    // As in the quotation dialog, the stored text is an item index: "0" selects the first tax
    // form, and "3" the last.
    ComboBoxSForm->setCurrentIndex(xStrToInt(s.SGS_SFORM));
    ComboBoxGForm->setCurrentIndex(xStrToInt(s.SGS_GFORM));
    xEditFrNo->SetText(s.SGS_FRNO);
    xEditFrComp->SetText(s.SGS_FRCOMP);
    xEditFrName->SetText(s.SGS_FRNAME);
    xEditFrAddr1->SetText(s.SGS_FRADDR1);
    xEditFrAddr2->SetText(s.SGS_FRADDR2);
    xEditFrUp->SetText(s.SGS_FRUP);
    xEditFrJong->SetText(s.SGS_FRJONG);
    xEditFrTel1->SetText(s.SGS_FRTEL1);
    xEditFrTel2->SetText(s.SGS_FRTEL2);
    // Only an exact "Y" ticks a box; "N", an empty value or a lower-case "y" leaves it unticked.
    const auto tick = [](QCheckBox *c, const QString &v) { c->setChecked(v == QStringLiteral("Y")); };
    tick(CheckBoxHANName, s.SGS_HANName);
    tick(CheckBoxHANSpec, s.SGS_HANSpec);
    tick(CheckBoxZeroHide, s.SGS_ZEROHIDE);
    tick(CheckBoxZeroBuga, s.SGS_ZEROBUGA);
    tick(CheckBoxDanOK, s.SGS_DANOK);
    tick(CheckBoxGDate, s.SGS_GDATE);
    tick(CheckBoxSeqOK, s.SGS_SEQOK);
    tick(CheckBoxSLineOK, s.SGS_SLINEOK);
    tick(CheckBoxGLineOK, s.SGS_GLINEOK);
    xEditSLine->SetText(s.SGS_SLINE);
    xEditGLine->SetText(s.SGS_GLINE);
    // Comes last, when all four pages are in place, and brings the first one to the front.
    place();
}

void TFormSGSet::Save()
{
    // Every setting of this dialog is gathered anew from its widget; one left out here would be
    // written with its default value.
    SGBookSettings s;
    const int tax = chosenIndex(ComboBoxSForm);
    // Indexes 0 to 2 are kept as they are, and the rest become "3". Text that matches no item
    // gives -1 and so ends up as the last form, unlike in the quotation dialog, where -1 itself is
    // stored.
    s.SGS_SFORM = tax >= 0 && tax <= 2 ? QString::number(tax) : QStringLiteral("3");
    // The same fallback with two forms: index 0 gives "0", while 1 and an unmatched -1 both give
    // "1".
    s.SGS_GFORM = chosenIndex(ComboBoxGForm) == 0 ? QStringLiteral("0") : QStringLiteral("1");
    s.SGS_FRNO = xEditFrNo->GetText();
    s.SGS_FRCOMP = xEditFrComp->GetText();
    s.SGS_FRNAME = xEditFrName->GetText();
    s.SGS_FRADDR1 = xEditFrAddr1->GetText();
    s.SGS_FRADDR2 = xEditFrAddr2->GetText();
    s.SGS_FRUP = xEditFrUp->GetText();
    s.SGS_FRJONG = xEditFrJong->GetText();
    s.SGS_FRTEL1 = xEditFrTel1->GetText();
    s.SGS_FRTEL2 = xEditFrTel2->GetText();
    // From here to the margin switches each tick is written as "Y" or "N", so a box the user
    // clears is stored as an explicit "N" and not left out.
    s.SGS_HANName = yn(CheckBoxHANName);
    s.SGS_HANSpec = yn(CheckBoxHANSpec);
    s.SGS_ZEROHIDE = yn(CheckBoxZeroHide);
    s.SGS_ZEROBUGA = yn(CheckBoxZeroBuga);
    s.SGS_DANOK = yn(CheckBoxDanOK);
    s.SGS_GDATE = yn(CheckBoxGDate);
    s.SGS_SEQOK = yn(CheckBoxSeqOK);
    s.SGS_SLINEOK = yn(CheckBoxSLineOK);
    s.SGS_GLINEOK = yn(CheckBoxGLineOK);
    s.SGS_SLINE = xEditSLine->GetText();
    s.SGS_GLINE = xEditGLine->GetText();
    // told is declared in the if statement and is still in scope in its else branch, where it
    // carries the reason for the failed write.
    if (QString told; s.write(&told))
        accept();
    else
        xMessage(told);
}


} // namespace dq::quotation
