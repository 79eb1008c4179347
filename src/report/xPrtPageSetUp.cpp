/*
 * Runs the page-setup window as a view over a PrtPageSetupLogic, which holds the values and
 * decides whether a button press is accepted. The first show event loads the logic's values into
 * the widgets; edits are copied back before the logic recomputes the page or handles a press. An
 * accepted press ends the dialog, a refused one leaves it open. Accepting and rejecting both end
 * in done(), which hands over the final values. The window works on the caller's own logic object,
 * whose result xPrtSetup reads afterwards, so that object must outlive the window.
 */
#include "xPrtPageSetUp.h"

#include "PrinterCatalog.h"
#include "PrtFonts.h"
#include "PrtPageSetupLogic.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

// Plain pointers to widgets that Qt's parent-child ownership frees with the dialog; buildUi() sets
// them and they are valid from then on. fontsFilled is the one member that is not a widget or
// timer.
struct TFormPrtPageSetUp::Ui {
    QComboBox *fontName = nullptr;
    QLabel *fontSample = nullptr;
    TxEdit *fontSize = nullptr;
    QComboBox *lpi = nullptr;
    QComboBox *cpi = nullptr;
    QLineEdit *printerName = nullptr;
    QPushButton *printerSetup = nullptr;
    TxEdit *leftMargin = nullptr;
    TxEdit *topMargin = nullptr;
    TxEdit *bottomMargin = nullptr;
    TxEdit *copies = nullptr;
    TxEdit *topFine = nullptr;
    TxEdit *leftFine = nullptr;
    QComboBox *range = nullptr;
    QCheckBox *loopMenu = nullptr;
    QCheckBox *landscape = nullptr;
    QCheckBox *bold = nullptr;
    QLineEdit *resolution = nullptr; // vertical x horizontal dpi
    QLineEdit *pixels = nullptr;
    QLineEdit *inches = nullptr;
    QLineEdit *millimetres = nullptr;
    QLineEdit *maxLine = nullptr;
    QLineEdit *maxChar = nullptr;
    QPushButton *print = nullptr;
    QPushButton *preview = nullptr;
    QPushButton *textFile = nullptr;
    QPushButton *editTemplate = nullptr;
    QPushButton *excel = nullptr;
    QPushButton *cancel = nullptr;
    QTimer *timerPrt = nullptr;
    bool fontsFilled = false;
};

namespace {

// The limit counts characters, so 3 leaves room for up to 999; the value travels to the logic as
// text.
TxEdit *numberEdit(int maxLength, QWidget *parent)
{
    auto *e = new TxEdit(parent);
    e->setMaxLength(maxLength);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(60);
    return e;
}

QLineEdit *display(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QComboBox *pitchList(const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    c->addItems(items);
    c->lineEdit()->setMaxLength(2);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// A locked control is greyed and cannot be changed.
void lock(QWidget *w, bool locked)
{
    // Works one way: passing false does not enable a widget again, so a lock lasts as long as the
    // dialog.
    if (locked)
        w->setEnabled(false);
}

// Shows what the page-setup rules queued for the user, one message window each; gives ok back.
bool prtSetupShown(PrtPageSetupLogic &logic, bool ok = true)
{
    // Callers pass the result of a logic call as ok. Arguments are evaluated first, so the
    // messages that call queued are already waiting when this loop empties the queue.
    for (const QString &text : logic.takeTold())
        xMessage(text);
    return ok;
}

} // namespace

TFormPrtPageSetUp::TFormPrtPageSetUp(PrtPageSetupLogic &logic, QWidget *parent)
    : QDialog(parent)
    , logic_(logic)
    , ui_(std::make_unique<Ui>())
{
    buildUi();
}

TFormPrtPageSetUp::~TFormPrtPageSetUp() = default;

void TFormPrtPageSetUp::buildUi()
{
    Ui &u = *ui_;
    auto *root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog: its place is stored, not its size

    auto *fontBox = new QGroupBox(QStringLiteral("글꼴"), this);
    auto *fontGrid = new QGridLayout(fontBox);
    // A list, not a text box: the page font is one of the fonts offered (typing a name's
    // first letters still finds it).
    u.fontName = new QComboBox(fontBox);
    u.fontName->setObjectName(QStringLiteral("ComboBoxFont"));
    u.fontName->setMinimumWidth(180);
    u.fontSize = numberEdit(2, fontBox);
    u.fontSize->SetTextFormat(QStringLiteral("99"));
    u.fontSample = new QLabel(QStringLiteral("가나다라마바사 ABCDEFG abcdefg 0123456789"), fontBox);
    u.fontSample->setFrameShape(QFrame::StyledPanel);
    u.lpi = pitchList(PrtPageSetupLogic::lpiItems(), fontBox);
    u.cpi = pitchList(PrtPageSetupLogic::cpiItems(), fontBox);
    fontGrid->addWidget(new QLabel(QStringLiteral("글꼴"), fontBox), 0, 0);
    fontGrid->addWidget(u.fontName, 0, 1, 1, 3);
    fontGrid->addWidget(new QLabel(QStringLiteral("크기"), fontBox), 0, 4);
    fontGrid->addWidget(u.fontSize, 0, 5);
    fontGrid->addWidget(u.fontSample, 1, 0, 1, 6);
    fontGrid->addWidget(new QLabel(QStringLiteral("LPI"), fontBox), 2, 0);
    fontGrid->addWidget(u.lpi, 2, 1);
    fontGrid->addWidget(new QLabel(QStringLiteral("CPI"), fontBox), 2, 2);
    fontGrid->addWidget(u.cpi, 2, 3);
    root->addWidget(fontBox);

    auto *printerBox = new QGroupBox(QStringLiteral("프린터"), this);
    auto *printerRow = new QHBoxLayout(printerBox);
    u.printerName = display(printerBox);
    u.printerSetup = new QPushButton(QStringLiteral("프린터설정"), printerBox);
    printerRow->addWidget(u.printerName, 1);
    printerRow->addWidget(u.printerSetup);
    root->addWidget(printerBox);

    auto *pageBox = new QGroupBox(QStringLiteral("여백과 범위"), this);
    auto *pageGrid = new QGridLayout(pageBox);
    u.leftMargin = numberEdit(3, pageBox);
    u.topMargin = numberEdit(3, pageBox);
    u.bottomMargin = numberEdit(3, pageBox);
    u.copies = numberEdit(3, pageBox);
    u.topFine = numberEdit(3, pageBox);
    u.leftFine = numberEdit(3, pageBox);
    u.range = new QComboBox(pageBox);
    u.range->addItems(PrtPageSetupLogic::rangeItems());
    u.loopMenu = new QCheckBox(QStringLiteral("반복표시"), pageBox);
    u.landscape = new QCheckBox(QStringLiteral("넓은방향"), pageBox);
    u.bold = new QCheckBox(QStringLiteral("굵은문자"), pageBox);
    const auto addEdit = [&](int row, int col, const QString &caption, TxEdit *edit) {
        auto *label = new QLabel(caption, pageBox);
        // The buddy turns the & letter of a caption into a shortcut to its field: Alt+L goes to
        // the left margin.
        label->setBuddy(edit);
        pageGrid->addWidget(label, row, col);
        pageGrid->addWidget(edit, row, col + 1);
    };
    addEdit(0, 0, QStringLiteral("좌측여백(&L)"), u.leftMargin);
    addEdit(0, 2, QStringLiteral("상단여백(&T)"), u.topMargin);
    addEdit(0, 4, QStringLiteral("하단여백(&B)"), u.bottomMargin);
    addEdit(1, 0, QStringLiteral("인쇄매수"), u.copies);
    addEdit(1, 2, QStringLiteral("상단여백 미세조정( DOT )"), u.topFine);
    addEdit(1, 4, QStringLiteral("좌측여백 미세조정( DOT )"), u.leftFine);
    pageGrid->addWidget(new QLabel(QStringLiteral("인쇄범위"), pageBox), 2, 0);
    pageGrid->addWidget(u.range, 2, 1);
    pageGrid->addWidget(u.loopMenu, 2, 2);
    pageGrid->addWidget(u.landscape, 2, 3);
    pageGrid->addWidget(u.bold, 2, 4);
    root->addWidget(pageBox);

    auto *infoBox = new QGroupBox(QStringLiteral("용지정보"), this);
    auto *infoGrid = new QGridLayout(infoBox);
    u.resolution = display(infoBox);
    u.pixels = display(infoBox);
    u.inches = display(infoBox);
    u.millimetres = display(infoBox);
    u.maxLine = display(infoBox);
    u.maxChar = display(infoBox);
    infoGrid->addWidget(new QLabel(QStringLiteral("해상도(세로x가로)"), infoBox), 0, 0);
    infoGrid->addWidget(u.resolution, 0, 1);
    infoGrid->addWidget(new QLabel(QStringLiteral("픽셀(높이x폭)"), infoBox), 0, 2);
    infoGrid->addWidget(u.pixels, 0, 3);
    infoGrid->addWidget(new QLabel(QStringLiteral("인치"), infoBox), 1, 0);
    infoGrid->addWidget(u.inches, 1, 1);
    infoGrid->addWidget(new QLabel(QStringLiteral("밀리미터"), infoBox), 1, 2);
    infoGrid->addWidget(u.millimetres, 1, 3);
    infoGrid->addWidget(new QLabel(QStringLiteral("MaxLine"), infoBox), 2, 0);
    infoGrid->addWidget(u.maxLine, 2, 1);
    infoGrid->addWidget(new QLabel(QStringLiteral("MaxChar"), infoBox), 2, 2);
    infoGrid->addWidget(u.maxChar, 2, 3);
    root->addWidget(infoBox);

    auto *buttons = new QHBoxLayout;
    u.print = new QPushButton(QStringLiteral("인쇄시작[F5]"), this);
    u.preview = new QPushButton(QStringLiteral("미리보기[F6]"), this);
    u.textFile = new QPushButton(QStringLiteral("문서파일[F7]"), this);
    u.editTemplate = new QPushButton(QStringLiteral("양식변경[F8]"), this);
    u.excel = new QPushButton(QStringLiteral("엑셀저장[F9]"), this);
    u.cancel = new QPushButton(QStringLiteral("인쇄취소[Esc]"), this);
    for (QPushButton *b : {u.print, u.preview, u.textFile, u.editTemplate, u.excel, u.cancel}) {
        // Buttons in a QDialog are auto-default otherwise, and Enter in a number field could press
        // one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    u.timerPrt = new QTimer(this);
    u.timerPrt->setInterval(1);
    connect(u.timerPrt, &QTimer::timeout, this, [this] {
        // The timer repeats, and onPrint() may open modal windows whose event loops would let it
        // fire again, so it is stopped first.
        ui_->timerPrt->stop();
        onPrint();
    });

    connect(u.print, &QPushButton::clicked, this, &TFormPrtPageSetUp::onPrint);
    connect(u.preview, &QPushButton::clicked, this, &TFormPrtPageSetUp::onPreview);
    connect(u.textFile, &QPushButton::clicked, this, &TFormPrtPageSetUp::onTextFile);
    connect(u.editTemplate, &QPushButton::clicked, this, &TFormPrtPageSetUp::onEditTemplate);
    connect(u.excel, &QPushButton::clicked, this, &TFormPrtPageSetUp::onExcel);
    // Esc reaches the same slot through QDialog, which is why it has no entry among the shortcuts
    // below.
    connect(u.cancel, &QPushButton::clicked, this, &TFormPrtPageSetUp::reject);
    connect(u.printerSetup, &QPushButton::clicked, this, &TFormPrtPageSetUp::onPrinterSetup);
    const std::pair<int, QPushButton *> keys[] = {
        {Qt::Key_F5, u.print}, {Qt::Key_F6, u.preview}, {Qt::Key_F7, u.textFile}, {Qt::Key_F8, u.editTemplate}, {Qt::Key_F9, u.excel}};
    for (const auto &[key, button] : keys) {
        auto *sc = new QShortcut(QKeySequence(key), this);
        connect(sc, &QShortcut::activated, button, [button] {
            // click() sends the key through the button's own handler, and a button switched off by
            // the presets ignores its key.
            if (button->isEnabled())
                button->click();
        });
    }

    // Every change of a value that shapes the page shows the page again.
    const auto recompute = [this] {
        // loadControls() changes these widgets before shown_ is set; without this test half-loaded
        // controls would be written back over the logic's values.
        if (!shown_ || closing_)
            return;
        storeControls();
        logic_.recompute();
        refreshPage();
    };
    // The lists are editable, so this also fires while typing: entering 12 may recompute for 1 and
    // then for 12.
    connect(u.lpi, &QComboBox::currentTextChanged, this, recompute);
    connect(u.cpi, &QComboBox::currentTextChanged, this, recompute);
    connect(u.fontName, &QComboBox::currentTextChanged, this, [this] { updateSample(); });
    connect(u.fontSize, &QLineEdit::textChanged, this, [this] { updateSample(); });
    connect(u.bold, &QCheckBox::toggled, this, [this] { updateSample(); });
    connect(u.landscape, &QCheckBox::toggled, this, [this](bool on) {
        if (!shown_ || closing_)
            return;
        storeControls();
        logic_.setLandscape(on);
        refreshPage();
    });
}

void TFormPrtPageSetUp::fillFontList(const QString &current)
{
    if (ui_->fontsFilled)
        return;
    ui_->fontsFilled = true;
    // The stored name stays offered even where it is not installed (a Windows font the
    // settings name; the page then prints in the stand-in).
    QStringList families = QFontDatabase::families(QFontDatabase::Korean);
    // On a list that cannot be edited, setCurrentText() selects existing items only, so a missing
    // name has to be added before that call.
    if (!current.isEmpty() && !families.contains(current))
        families.prepend(current);
    // addItems() on an empty list selects its first item; the block keeps that passing choice from
    // redrawing the sample.
    const QSignalBlocker block(ui_->fontName);
    ui_->fontName->clear();
    ui_->fontName->addItems(families);
    ui_->fontName->setCurrentText(current);
}

void TFormPrtPageSetUp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event also comes when a minimised window is restored; loading again would overwrite
    // the user's edits.
    if (shown_)
        return;
    xApplyFormColor(this);
    logic_.show();
    loadControls();
    shown_ = true;
    refreshPage();
    xReadPosition(this, logic_.reportName(), 100, 120);
    // The timer is used instead of a direct onPrint(): accept() from inside the show event would
    // close a window that is still opening.
    if (logic_.presets().autoPrint)
        ui_->timerPrt->start();
}

void TFormPrtPageSetUp::loadControls()
{
    Ui &u = *ui_;
    const PrtSetupControls &c = logic_.controls;
    setWindowTitle(logic_.caption());
    fillFontList(c.fontName);
    u.fontName->setCurrentText(c.fontName);
    u.fontSize->setText(c.fontSize);
    u.lpi->setCurrentText(c.lpi);
    u.cpi->setCurrentText(c.cpi);
    u.leftMargin->setText(c.leftMargin);
    u.topMargin->setText(c.topMargin);
    u.bottomMargin->setText(c.bottomMargin);
    u.copies->setText(c.copies);
    u.topFine->setText(c.topFine);
    u.leftFine->setText(c.leftFine);
    u.range->setCurrentIndex(int(PrtPageSetupLogic::rangeItems().indexOf(c.range)));
    u.loopMenu->setChecked(c.loopMenu);
    u.landscape->setChecked(c.landscape);
    u.bold->setChecked(c.bold);

    // A locked field still shows its value, and storeControls() reads it back like the others, so
    // a preset passes through the window.
    lock(u.fontSize, logic_.locked(PrtSetupControl::FontSize));
    lock(u.lpi, logic_.locked(PrtSetupControl::Lpi));
    lock(u.cpi, logic_.locked(PrtSetupControl::Cpi));
    lock(u.leftMargin, logic_.locked(PrtSetupControl::LeftMargin));
    lock(u.topMargin, logic_.locked(PrtSetupControl::TopMargin));
    lock(u.bottomMargin, logic_.locked(PrtSetupControl::BottomMargin));
    lock(u.landscape, logic_.locked(PrtSetupControl::Landscape));
    lock(u.range, logic_.locked(PrtSetupControl::Range));
    u.preview->setEnabled(logic_.presets().previewEnabled);
    u.excel->setEnabled(logic_.presets().excelEnabled);
    // A raw print goes to its own port: the system printer is not chosen here.
    u.printerSetup->setEnabled(!logic_.presets().rawPort);
    u.editTemplate->setEnabled(logic_.templateExists());
    updateSample();
}

// Copies the texts as typed, with no check or conversion. It has to run before a logic_ call that
// works from the controls, or that call would see the values of the last store. Landscape is left
// out; setLandscape() carries it.
void TFormPrtPageSetUp::storeControls()
{
    Ui &u = *ui_;
    PrtSetupControls &c = logic_.controls;
    c.fontName = u.fontName->currentText();
    c.fontSize = u.fontSize->text();
    c.lpi = u.lpi->currentText();
    c.cpi = u.cpi->currentText();
    c.leftMargin = u.leftMargin->text();
    c.topMargin = u.topMargin->text();
    c.bottomMargin = u.bottomMargin->text();
    c.copies = u.copies->text();
    c.topFine = u.topFine->text();
    c.leftFine = u.leftFine->text();
    c.range = u.range->currentText();
    c.loopMenu = u.loopMenu->isChecked();
    c.bold = u.bold->isChecked();
}

void TFormPrtPageSetUp::refreshPage()
{
    Ui &u = *ui_;
    const PrtPageLayout &p = logic_.page();
    u.printerName->setText(logic_.printerName());
    // Vertical comes before horizontal here and in the pixel, inch and millimetre fields: dpiY 600
    // and dpiX 300 read "600 x 300".
    u.resolution->setText(QStringLiteral("%1 x %2").arg(p.metrics.dpiY).arg(p.metrics.dpiX));
    u.pixels->setText(QStringLiteral("%1 x %2").arg(p.metrics.height).arg(p.metrics.width));
    u.inches->setText(QString::asprintf("%5.2f x %5.2f", p.heightInches(), p.widthInches()));
    u.millimetres->setText(QStringLiteral("%1 x %2").arg(p.heightMm()).arg(p.widthMm()));
    u.maxLine->setText(p.linesText());
    u.maxChar->setText(p.charsText());
    // The logic's orientation can differ from the tick, for instance after the print dialog. The
    // signal is blocked because toggled would store and refresh again from inside this refresh.
    const QSignalBlocker block(u.landscape);
    u.landscape->setChecked(logic_.controls.landscape);
}

void TFormPrtPageSetUp::updateSample()
{
    // The sample is drawn at the entered size plus 2, with 7 as the lowest base: 4 and 7 both give
    // 9, and 12 gives 14.
    ui_->fontSample->setFont(xPrtFont(ui_->fontName->currentText(), std::max(xStrToInt(ui_->fontSize->text()), 7) + 2,
                                      ui_->bold->isChecked()));
}

void TFormPrtPageSetUp::onPrint()
{
    storeControls();
    QString pdfFile;
    // A raw port or a missing printer skips the file question. hasPrinter() is tested first, so
    // printerIsPdf() is asked only when there is a printer.
    if (!logic_.presets().rawPort && logic_.hasPrinter() && logic_.printerIsPdf()) {
        // Checked before the file dialog opens, so that a refusal does not come after the user has
        // picked a name.
        if (!prtSetupShown(logic_, logic_.checkOutput()))
            return;
        pdfFile = QFileDialog::getSaveFileName(this, QStringLiteral("PDF 파일로 저장"), logic_.pdfFileProposal(),
                                               QStringLiteral("PDF 파일(*.pdf) (*.pdf)"));
    }
    // A cancelled file dialog leaves pdfFile empty; it is still passed on, and the logic decides
    // whether the window closes.
    if (prtSetupShown(logic_, logic_.pressPrint(pdfFile)))
        accept();
}

void TFormPrtPageSetUp::onPreview()
{
    storeControls();
    if (prtSetupShown(logic_, logic_.pressPreview()))
        accept();
}

void TFormPrtPageSetUp::onTextFile()
{
    storeControls();
    if (!prtSetupShown(logic_, logic_.checkOutput()))
        return;
    const QString proposal = logic_.textFileProposal();
    // mkpath() also succeeds when the folder exists; without it the file dialog could not start in
    // a folder not yet created.
    QDir().mkpath(QFileInfo(proposal).absolutePath());
    QFileDialog dialog(this, QStringLiteral("문서파일로 저장"), QFileInfo(proposal).absolutePath(),
                       PrtPageSetupLogic::textFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The static getSaveFileName() takes no default suffix, hence the dialog object: a typed
    // "LIST" comes back as "LIST.TXT".
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    dialog.selectFile(QFileInfo(proposal).fileName());
    const QString file = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                                   : QString();
    if (prtSetupShown(logic_, logic_.pressTextFile(file)))
        accept();
}

void TFormPrtPageSetUp::onEditTemplate()
{
    storeControls();
    if (logic_.pressEditTemplate())
        accept();
}

void TFormPrtPageSetUp::onExcel()
{
    storeControls();
    if (prtSetupShown(logic_, logic_.pressExcel()))
        accept();
}

void TFormPrtPageSetUp::onPrinterSetup()
{
    storeControls();
    if (!prtSetupShown(logic_, logic_.printerSetupAllowed()))
        return;
    PrinterCatalog &catalog = xPrinterCatalog();
    const int start = logic_.printerSetupStartIndex();
    // Declared before the dialog and so destroyed after it: QPrintDialog keeps a pointer to the
    // printer and writes the user's choices into it.
    std::unique_ptr<QPrinter> printer = catalog.makePrinter(start, logic_.controls.landscape);
    if (!printer)
        return;
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int index = -1;
    const QStringList names = catalog.names();
    // With PDF output a QPrinter has no printer name to look up, so the entry is found by isPdf():
    // for names A, B and a PDF writer the index is 2. If several match, the last one wins.
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        for (int i = 0; i < names.size(); ++i)
            if (catalog.isPdf(i))
                index = i;
    } else {
        index = int(names.indexOf(printer->printerName()));
    }
    logic_.applyPrinterSetup(index, printer->pageLayout().orientation() == QPageLayout::Landscape);
    refreshPage();
}

void TFormPrtPageSetUp::closeEvent(QCloseEvent *event)
{
    // Set before the base call, since QDialog::closeEvent() calls reject(), which has to know that
    // the window itself was closed.
    closedByWindow_ = true;
    QDialog::closeEvent(event);
}

void TFormPrtPageSetUp::reject()
{
    // The cancel button and Esc report a cancel to the logic; closing the window itself skips that
    // and goes straight to done().
    if (!closedByWindow_ && !closing_)
        logic_.pressCancel();
    QDialog::reject();
}

void TFormPrtPageSetUp::done(int result)
{
    if (!closing_) {
        // Set first, because the messages below run an event loop, in which the page handlers then
        // return at once and a second done() skips this block.
        closing_ = true;
        ui_->timerPrt->stop();
        // A dialog that was never shown has no loaded controls: storing them would overwrite the
        // logic's values with blanks, and logic_.close() would have had no show() before it.
        if (shown_) {
            storeControls();
            logic_.close();
            prtSetupShown(logic_);
            xWritePosition(this, logic_.reportName(), y(), x());
        }
    }
    // Hides the window and ends exec(), so the position above is taken first, while the window is
    // still on screen.
    QDialog::done(result);
}
