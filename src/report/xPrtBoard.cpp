/*
 * Shows the pages of a preview file in a dialog and prints them or saves them as text.
 * xShowPrtBoard fills in the dialog's fields and runs it, and the first show event makes openFile
 * load pages_. From then on the scroll bar and buttons lead to showPage, which keeps the text, the
 * label and the bar in step. Printing and saving read pages_ directly, not the text on the screen,
 * so they cover all loaded pages.
 */
#include "xPrtBoard.h"

#include "PrtFonts.h"
#include "WindowRule.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

// The pointers do not own: the widgets are children of the dialog, which deletes them.
struct TFormPrtBoard::Ui {
    QPlainTextEdit *text = nullptr;
    QPushButton *first = nullptr;
    QPushButton *last = nullptr;
    QPushButton *done = nullptr;
    QScrollBar *pages = nullptr;
    QLabel *label = nullptr;
    QPushButton *smaller = nullptr;
    QPushButton *small = nullptr;
    QPushButton *normal = nullptr;
    QPushButton *large = nullptr;
    QPushButton *print = nullptr;
    QPushButton *save = nullptr;
};

namespace {
PrtBoardShower &shower()
{
    // Created at the first call, so it is ready even if another file's static initialisation uses
    // it.
    static PrtBoardShower s;
    return s;
}
} // namespace

TFormPrtBoard::TFormPrtBoard(QWidget *parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui>())
{
    setWindowTitle(QStringLiteral(" 미리보기"));
    Ui &u = *ui_;
    auto *root = new QVBoxLayout(this);

    auto *panel = new QHBoxLayout;
    u.first = new QPushButton(QStringLiteral("첫페이지"), this);
    u.last = new QPushButton(QStringLiteral("마지막페이지"), this);
    u.pages = new QScrollBar(Qt::Horizontal, this);
    u.pages->setMinimumWidth(160);
    // A click beside the slider moves one page.
    u.pages->setPageStep(1);
    u.label = new QLabel(this);
    u.label->setMinimumWidth(110);
    u.smaller = new QPushButton(QStringLiteral("더작게"), this);
    u.small = new QPushButton(QStringLiteral("작 게"), this);
    u.normal = new QPushButton(QStringLiteral("보 통"), this);
    u.large = new QPushButton(QStringLiteral("크게"), this);
    u.print = new QPushButton(QStringLiteral("인쇄"), this);
    u.save = new QPushButton(QStringLiteral("텍스트저장"), this);
    u.done = new QPushButton(QStringLiteral("작업완료[Esc]"), this);
    panel->addWidget(u.first);
    panel->addWidget(u.last);
    panel->addWidget(u.pages, 1);
    panel->addWidget(u.label);
    for (QPushButton *b : {u.smaller, u.small, u.normal, u.large, u.print, u.save, u.done}) {
        // Keeps Enter from pressing a button that merely has the focus or comes first in the
        // dialog.
        b->setAutoDefault(false);
        panel->addWidget(b);
    }
    u.first->setAutoDefault(false);
    u.last->setAutoDefault(false);
    root->addLayout(panel);

    u.text = new QPlainTextEdit(this);
    u.text->setReadOnly(true);
    // A wrapped line would break the columns of a report laid out in fixed-pitch text.
    u.text->setLineWrapMode(QPlainTextEdit::NoWrap);
    u.text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    u.text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    u.text->setFont(xPrtFont(QStringLiteral("굴림체"), 9));
    // Black on white whatever the desktop's colour scheme, like paper.
    QPalette pal = u.text->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    u.text->setPalette(pal);
    root->addWidget(u.text, 1);

    connect(u.pages, &QScrollBar::valueChanged, this, [this](int v) { showPage(v); });
    // setValue emits nothing when the bar already stands at that value, so the page is also shown
    // directly.
    connect(u.first, &QPushButton::clicked, this, [this] { ui_->pages->setValue(1); showPage(1); });
    connect(u.last, &QPushButton::clicked, this, [this] {
        ui_->pages->setValue(PageCount);
        showPage(PageCount);
    });
    connect(u.smaller, &QPushButton::clicked, this, [this] { setTextPointSize(4); });
    connect(u.small, &QPushButton::clicked, this, [this] { setTextPointSize(6); });
    connect(u.normal, &QPushButton::clicked, this, [this] { setTextPointSize(9); });
    connect(u.large, &QPushButton::clicked, this, [this] { setTextPointSize(12); });
    connect(u.print, &QPushButton::clicked, this, &TFormPrtBoard::printPages);
    connect(u.save, &QPushButton::clicked, this, &TFormPrtBoard::saveAsText);
    connect(u.done, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 640);
}

TFormPrtBoard::~TFormPrtBoard() = default;

// Loads the file once; further calls return true until done resets opened_. After a failed load
// opened_ stays false, so the next show event tries again.
bool TFormPrtBoard::openFile()
{
    if (opened_)
        return true;
    if (!pages_.load(FileName)) {
        xMessage(QStringLiteral("미리보기 파일을 열 수 없습니다: ") + FileName + QStringLiteral("\r") + pages_.errorString());
        return false;
    }
    opened_ = true;
    // A count given by the caller wins; the file's own count is used only when none was set.
    if (PageCount <= 0)
        PageCount = pages_.pageCount();
    // Without the block, setRange and setValue could each trigger showPage; the page is drawn
    // once, by the call below. The upper bound is at least 1, so a file without pages still gives
    // a valid range.
    const QSignalBlocker block(ui_->pages);
    ui_->pages->setRange(1, std::max(PageCount, 1));
    ui_->pages->setValue(1);
    showPage(1);
    return true;
}

void TFormPrtBoard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    // Show events can come more than once for the same dialog, for example after it was hidden.
    if (!opened_)
        openFile();
}

// Accepting, Esc and closing the window all end up here, so the pages are released in each case
// and a later show loads them anew.
void TFormPrtBoard::done(int result)
{
    pages_.close();
    opened_ = false;
    QDialog::done(result);
}

void TFormPrtBoard::showPage(int n)
{
    page_ = n;
    ui_->label->setText(pageLabel());
    ui_->text->setPlainText(pages_.page(n).join(u'\n'));
    // Moves the bar when the page was not chosen with it. The signal is blocked so that this does
    // not call showPage again, and a page outside the range leaves the bar alone, as setValue
    // would clamp it to another page.
    if (ui_->pages->value() != n && n >= ui_->pages->minimum() && n <= ui_->pages->maximum()) {
        const QSignalBlocker block(ui_->pages);
        ui_->pages->setValue(n);
    }
}

QString TFormPrtBoard::pageLabel() const { return QStringLiteral("Page: %1 / %2").arg(page_).arg(PageCount); }

QString TFormPrtBoard::pageText() const { return ui_->text->toPlainText(); }

int TFormPrtBoard::textPointSize() const { return ui_->text->font().pointSize(); }

// Changes the screen only; printPages uses its own 9 point font.
void TFormPrtBoard::setTextPointSize(int points)
{
    QFont f = ui_->text->font();
    f.setPointSize(points);
    ui_->text->setFont(f);
}

void TFormPrtBoard::printPages()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!xPrtBoardPrint(pages_, printer, xPrtFont(QStringLiteral("굴림체"), 9)))
        xMessage(QStringLiteral("프린터를 사용할 수 없습니다"));
}

void TFormPrtBoard::saveAsText()
{
    const QString proposal = xDocumentFileProposal(DocumentName, QStringLiteral("TXT"));
    // The proposed folder has to exist for the file dialog to open in it.
    QDir().mkpath(QFileInfo(proposal).absolutePath());
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("텍스트 파일로 저장"), proposal,
                                                      QStringLiteral("텍스트화일(*.txt) (*.txt)"));
    // An empty name means the user cancelled.
    if (file.isEmpty())
        return;
    QString error;
    if (xPrtBoardSaveText(pages_, file, &error))
        xMessage(QStringLiteral("미리보기 내용을 텍스트 화일로 저장하였습니다.\r\r") + file);
    else
        xMessage(error);
}

// Writes the pages one after another with no mark between them. The error pointer may be null.
// After a failed write the file keeps what was written up to then.
bool xPrtBoardSaveText(const PreviewPages &pages, const QString &path, QString *error)
{
    if (xIsScratchFile(path)) {
        if (error)
            *error = kScratchFileRefused;
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("파일을 만들 수 없습니다: ") + path + QStringLiteral("\r") + f.errorString();
        return false;
    }
    for (int n = 1; n <= pages.pageCount(); ++n)
        for (const QString &line : pages.page(n)) {
            // Encoded first, so that the length compared below is in bytes: a short write counts
            // as a failure too.
            const QByteArray bytes = xPrtEncode(line) + "\r\n";
            if (f.write(bytes) != bytes.size()) {
                if (error)
                    *error = QStringLiteral("파일에 기록할 수 없습니다: ") + path + QStringLiteral("\r") + f.errorString();
                return false;
            }
        }
    return true;
}

bool xPrtBoardPrint(const PreviewPages &pages, QPagedPaintDevice &device, const QFont &font)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setFont(font);
    // Measured for the device: a printer has far more dots per inch than the screen, and screen
    // metrics would set the lines too close together.
    const QFontMetrics fm(painter.font(), &device);
    const int step = std::max(fm.lineSpacing(), 1);
    const int height = device.height();
    // The painter starts on the first sheet, so a break is needed only before later pages.
    bool firstSheet = true;
    for (int n = 1; n <= pages.pageCount(); ++n) {
        if (!firstSheet)
            device.newPage();
        firstSheet = false;
        // drawText takes the baseline, so the first line sits one ascent below the top edge.
        int y = fm.ascent();
        for (const QString &line : pages.page(n)) {
            // A page longer than the sheet runs on to another. With ascent 80, descent 20, line
            // step 100 and height 1000, the tenth baseline is 980 and just fits; the eleventh, at
            // 1080, starts a new sheet.
            if (y + fm.descent() > height) {
                device.newPage();
                y = fm.ascent();
            }
            painter.drawText(QPoint(0, y), line);
            y += step;
        }
    }
    return painter.end();
}

// Returns the previous function so that the caller can put it back; an empty one brings back the
// dialog.
PrtBoardShower xSetPrtBoardShower(PrtBoardShower s)
{
    PrtBoardShower old = std::move(shower());
    shower() = std::move(s);
    return old;
}

void xShowPrtBoard(const QString &fileName, int pageCount, const QString &documentName)
{
    // An installed function replaces the dialog entirely and is not given the document name.
    if (shower()) {
        shower()(fileName, pageCount);
        return;
    }
    TFormPrtBoard board(dq::dialogParent());
    // The fields must be set before exec, because showing the dialog is what loads FileName.
    board.PageCount = pageCount;
    board.FileName = fileName;
    board.DocumentName = documentName;
    board.setWindowState(board.windowState() | Qt::WindowMaximized);
    board.exec();
}
