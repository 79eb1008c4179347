/*
 * Edits one memo file as plain text in a dialog. The caller fills MemoFile and the layout fields
 * before showing the window; the first show loads the file and keeps its text in shown_, which
 * Save later hands to MemoFileSave together with the edited text. Save closes the window only when
 * the file was written. Saving and cancelling both end in done(), which stores the check box and
 * the window position.
 */
#include "customers/attachments/uDQMemo.h"

#include "customers/attachments/MemoFileSave.h"

#include "EntryCommit.h"
#include "IniFile.h"
#include "xModule.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

QString memoIni() { return xProgramLogPath(QStringLiteral("DQMemo.INI")); }

} // namespace

TFormDQMemo::TFormDQMemo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormDQMemo");
    setWindowTitle(QStringLiteral(" 메 모 장"));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->installEventFilter(this);
    CheckBoxSync = new QCheckBox(QStringLiteral("앱페이지에서 보여지는 상태"));
    CheckBoxSync->setObjectName("CheckBoxSync");
    BitBtnSave = new QPushButton(QStringLiteral("  자료저장[F12]"));
    BitBtnSave->setObjectName("BitBtnSave");
    BitBtnSave->setAutoDefault(false);
    BitBtnCancel = new QPushButton(QStringLiteral(" 저장취소[Esc]"));
    BitBtnCancel->setObjectName("BitBtnCancel");
    BitBtnCancel->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CheckBoxSync);
    bottom->addStretch();
    bottom->addWidget(BitBtnSave);
    bottom->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(bottom);
    resize(723, 480);
    connect(BitBtnSave, &QPushButton::clicked, this, &TFormDQMemo::Save);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked fires for the user's clicks but not for setChecked, so showEvent has to call
    // applyLayout itself.
    connect(CheckBoxSync, &QCheckBox::clicked, this, &TFormDQMemo::applyLayout);
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, this, &TFormDQMemo::Save);
}

void TFormDQMemo::showEvent(QShowEvent *event)
{
    // Loading runs on the first show only; a later show would otherwise replace what the user has
    // typed.
    if (!opened_) {
        opened_ = true;
        xApplyFormColor(this);
        QDir().mkpath(QFileInfo(memoIni()).absolutePath());
        // A missing entry counts as "Y", and any value other than exactly "Y" leaves the box
        // unchecked.
        CheckBoxSync->setChecked(dq::IniFile(memoIni()).readString(QStringLiteral("SET"), QStringLiteral("SYNC"),
                                                                   QStringLiteral("Y"))
                                 == QLatin1String("Y"));
        // shown_ is taken before a blank line is added below, so it stays equal to the file and
        // not to the editor.
        shown_ = xMemoLoadText(MemoFile);
        Memo1->setPlainText(shown_);
        QTextDocument *doc = Memo1->document();
        QTextCursor cursor(doc);
        if (NewLineAtTop) {
            // A blank first line is reused: "a" becomes an empty line above "a", while an empty
            // file gets no extra line.
            if (!doc->firstBlock().text().trimmed().isEmpty())
                cursor.insertText(QStringLiteral("\n"));
            cursor.movePosition(QTextCursor::Start);
        } else {
            if (!doc->lastBlock().text().trimmed().isEmpty()) {
                cursor.movePosition(QTextCursor::End);
                cursor.insertText(QStringLiteral("\n"));
            }
            // The last line may hold only spaces; StartOfBlock puts the cursor in front of them.
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::StartOfBlock);
        }
        Memo1->setTextCursor(cursor);
        Memo1->setFocus();
        applyLayout();
        xReadPosition(this, QStringLiteral("DQMemo"), 260, 300);
    }
    QDialog::showEvent(event);
}

void TFormDQMemo::applyLayout()
{
    if (CheckBoxSync->isChecked()) {
        Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
        resize(723, height());
        return;
    }
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Zero means the caller gave no width, and the window keeps its own. A MemoWidth of 600 gives
    // a window 625 wide.
    if (MemoWidth != 0)
        resize(MemoWidth + 25, height());
    if (MemoFontSize != 0) {
        QFont f = Memo1->font();
        f.setPointSize(MemoFontSize);
        Memo1->setFont(f);
    }
}

void TFormDQMemo::Save()
{
    // A refused commit ends here, before the file is touched, and the window stays open.
    if (!commitFocusedEntry(this))
        return;
    // Lines received from the app server meanwhile stay on top; another change made meanwhile
    // refuses the save and shows what is stored with what the user typed.
    const MemoFileSave::Outcome o = MemoFileSave::save(MemoFile, shown_, Memo1->toPlainText());
    if (o.result == MemoFileSave::Result::Saved) {
        accept();
        return;
    }
    if (o.result == MemoFileSave::Result::ChangedElsewhere) {
        // Both values change together: the next Save compares the file with this newer text. After
        // any other failure neither is changed, so the user can simply try again.
        shown_ = o.shown;
        Memo1->setPlainText(o.text);
    }
    xMessage(o.message);
    Memo1->setFocus();
}

void TFormDQMemo::done(int result)
{
    // Written on cancel as well as on save, so the choice of view outlives a discarded edit.
    dq::IniFile(memoIni()).writeString(QStringLiteral("SET"), QStringLiteral("SYNC"),
                                       CheckBoxSync->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    xWritePosition(this, QStringLiteral("DQMemo"), y(), x());
    QDialog::done(result);
}

bool TFormDQMemo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Returning true consumes the key; passed on, it could reach the dialog, whose own Esc
        // handling rejects too.
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
