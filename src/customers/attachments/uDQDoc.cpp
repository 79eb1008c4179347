/*
 * Edits a customer's document slots as rows of description and file name, and sets the folder
 * those files are kept in. Showing the window opens the table and fills the boxes; attaching,
 * removing and typing then change only the boxes on the table's side, until Save hands them over
 * together with the slots as they were loaded. File checks and opening work on the names on screen
 * within folder_, so that folder has to be set before them. The folder dialog stores its path
 * itself, and the document window reads it again after the dialog is accepted.
 */
#include "customers/attachments/uDQDoc.h"

#include "Dataset.h"
#include "IniFile.h"
#include "foundation/RowChange.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Without auto-default, Enter in a text box does not press one of these buttons, and without focus
// a click leaves the keyboard in the box being edited.
QPushButton *docButton(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void paint(QWidget *w, bool missing)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, missing ? Qt::red : Qt::black);
    w->setPalette(p);
}

} // namespace

// Builds one row per slot and wires the buttons. The slot index i counts from 0, while labels and
// object names count from 1: slot 0 is "xEditDesc1" and "EditFile1". The dataset is only created
// here; showEvent opens it, since Owner is set after construction.
TFormDQDoc::TFormDQDoc(QWidget *parent)
    : QDialog(parent)
    , doc_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormDQDoc");
    setWindowTitle(QStringLiteral(" 문서관리"));
    auto *layout = new QVBoxLayout(this);
    for (const char *t : {"문서파일이 보관되는 위치는 환경설정에서 지정하셔야 합니다.",
                          "빨간색으로 표시된 내용은 문서파일이 존재하지 않는 경우입니다."})
        layout->addWidget(new QLabel(QString::fromUtf8(t)));
    auto *g = new QGridLayout;
    for (int i = 0; i < CustomerDocuments::kSlots; ++i) {
        Description[i] = new TxEdit;
        Description[i]->setObjectName(QStringLiteral("xEditDesc%1").arg(i + 1));
        Description[i]->setMaxLength(20);
        FileName[i] = new QLineEdit;
        FileName[i]->setObjectName(QStringLiteral("EditFile%1").arg(i + 1));
        Attach[i] = docButton(QStringLiteral("BitBtnAttach%1").arg(i + 1), QStringLiteral("첨부"));
        Remove[i] = docButton(QStringLiteral("BitBtnRemove%1").arg(i + 1), QStringLiteral("삭제"));
        Open[i] = docButton(QStringLiteral("BitBtnOpen%1").arg(i + 1), QStringLiteral("보기"));
        g->addWidget(new QLabel(QString::number(i + 1)), i, 0);
        g->addWidget(Description[i], i, 1);
        g->addWidget(FileName[i], i, 2);
        g->addWidget(Attach[i], i, 3);
        g->addWidget(Remove[i], i, 4);
        g->addWidget(Open[i], i, 5);
        connect(Attach[i], &QPushButton::clicked, this, [this, i] { AttachFile(i); });
        // Clears the two boxes and leaves the file in the folder alone at this point. The table
        // learns of it with Save; cancelling keeps the stored slot.
        connect(Remove[i], &QPushButton::clicked, this, [this, i] {
            Description[i]->SetText(QString());
            FileName[i]->clear();
        });
        connect(Open[i], &QPushButton::clicked, this, [this, i] { OpenFile(i); });
    }
    g->setColumnStretch(2, 1);
    layout->addLayout(g);
    for (const char *t : {"문서파일이 저장되는 경로는 아래와 같습니다.", "네크워크 버전의 경우 서버의 공유폴더에 문서파일이 보관됩니다.",
                          "클라이언트에서는 [ 상태검사]를 해야 확인됩니다."})
        layout->addWidget(new QLabel(QString::fromUtf8(t)));
    LabelFolder = new QLabel;
    LabelFolder->setObjectName("LabelFolder");
    layout->addWidget(LabelFolder);
    BitBtnCheck = docButton("BitBtnCheck", QStringLiteral("상태검사"));
    BitBtnPath = docButton("BitBtnPath", QStringLiteral("환경설정"));
    BitBtnOk = docButton("BitBtnOk", QStringLiteral("자료저장[F12]"));
    BitBtnCancel = docButton("BitBtnCancel", QStringLiteral("저장취소[Esc]"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnCheck);
    buttons->addWidget(BitBtnPath);
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);
    resize(760, 480);
    connect(BitBtnCheck, &QPushButton::clicked, this, &TFormDQDoc::CheckDocuments);
    // The dialog wrote the new folder to its settings, so it is read back from there, and the
    // names on screen are checked again because they now refer to other files. The picker's
    // starting folder stays as it was.
    connect(BitBtnPath, &QPushButton::clicked, this, [this] {
        TFormDQDocPath dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        folder_ = CustomerDocuments::folder(xDataFolder());
        LabelFolder->setText(folder_);
        CheckDocuments();
    });
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { Save(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, [this] { Save(); });
}

// Defined here because the header only declares Dataset; the unique_ptr needs the complete type to
// destroy it.
TFormDQDoc::~TFormDQDoc() = default;

void TFormDQDoc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Events from the window system, such as restoring a minimized window, and a further show
    // while the table is open must not load again, or text typed since would be overwritten.
    if (event->spontaneous() || doc_->isOpen())
        return;
    xApplyFormColor(this);
    const QString data = xDataFolder();
    folder_ = CustomerDocuments::folder(data);
    lastFolder_ = folder_;
    LabelFolder->setText(folder_);
    if (OpenTableDQDOC(data, *doc_, true, false))
        showStored();
    else
        xMessage(xOpenTableMessage(*doc_));
    BitBtnPath->setEnabled(xRightSupervisor());
    // A data folder given as a network path, starting with two backslashes, is not checked on
    // opening, so the window does not wait for the network; there the check button does it. With a
    // folder such as C:\DATA the check runs at once.
    if (!data.startsWith(QLatin1String("\\\\")))
        CheckDocuments();
    xReadPosition(this, QStringLiteral("DQDoc"), 120, 300);
}

// Returns the texts as typed, untrimmed and with empty slots included, so that list index and slot
// number stay the same. AttachFile relies on this to leave out its own slot.
QList<CustomerDocuments::Slot> TFormDQDoc::screenSlots() const
{
    QList<CustomerDocuments::Slot> list;
    for (int i = 0; i < CustomerDocuments::kSlots; ++i)
        list << CustomerDocuments::Slot{Description[i]->GetText(), FileName[i]->text()};
    return list;
}

// Marks each filled row by whether its file exists in folder_, and enables its open button
// accordingly. Empty rows are skipped and keep their colour and button state.
void TFormDQDoc::CheckDocuments()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = 0; i < CustomerDocuments::kSlots; ++i) {
        const QString file = FileName[i]->text().trimmed();
        if (file.isEmpty())
            continue;
        // The name is tested before the disk is asked: one that safeName refuses counts as
        // missing, even if such a path exists.
        const bool there = CustomerDocuments::safeName(file) && QFileInfo::exists(QDir(folder_).filePath(file));
        paint(Description[i], !there);
        paint(FileName[i], !there);
        Open[i]->setEnabled(there);
    }
    QApplication::restoreOverrideCursor();
}

// Lets the user pick a file, hands it to CustomerDocuments::attach and puts the name that comes
// back into the slot. Returns false when nothing was picked or attaching failed, and the slot's
// boxes are then unchanged.
bool TFormDQDoc::AttachFile(int slot)
{
    QString chosen;
    const QString start = CustomerDocuments::pickStart(lastFolder_);
    if (AskFile)
        chosen = AskFile(start);
    else
        chosen = QFileDialog::getOpenFileName(this, QString(), start,
                                              QStringLiteral("엑셀문서(*.xls);;파워포인트문서(*.ppt);;한글워드문서(*.hwp);;"
                                                             "MS워드문서(*.doc);;텍스트문서(*.txt);;모든문서(*)"),
                                              nullptr);
    if (chosen.isEmpty())
        return false;
    // The names held by the other slots come from the screen and not from the table, because files
    // attached since loading are not stored yet. This slot's own name is passed separately, as the
    // one being replaced.
    QStringList others;
    const QList<CustomerDocuments::Slot> onScreen = screenSlots();
    for (int i = 0; i < onScreen.size(); ++i)
        if (i != slot && !onScreen[i].file.trimmed().isEmpty())
            others << onScreen[i].file.trimmed();
    QString name, error;
    if (!CustomerDocuments::attach(folder_, CustomerName, chosen, FileName[slot]->text().trimmed(), others, &name,
                                   &error)) {
        xMessage(error);
        return false;
    }
    FileName[slot]->setText(name);
    lastFolder_ = QFileInfo(chosen).absolutePath();
    const QString chosenName = QFileInfo(chosen).fileName();
    // Only a blank description is filled in, with the part before the first dot: "offer.v2.xls"
    // gives "offer". A name without a dot leaves it blank.
    if (xIsBlank(Description[slot]->GetText()) && chosenName.contains(QLatin1Char('.')))
        Description[slot]->SetText(chosenName.left(chosenName.indexOf(QLatin1Char('.'))));
    Description[slot]->setFocus();
    CheckDocuments();
    return true;
}

// Opens the file of a slot with the installed opener, or with the desktop when there is none. The
// two messages differ by the last argument: false when the file is not there, true when it exists
// but could not be opened.
bool TFormDQDoc::OpenFile(int slot)
{
    const QString file = FileName[slot]->text().trimmed();
    if (!CustomerDocuments::safeName(file))
        return false; // nothing outside the document folder is opened
    const QString path = QDir(folder_).filePath(file);
    if (!QFileInfo(path).isFile()) {
        xMessage(CustomerDocuments::openFailedText(path, false));
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    // The setter is also the only way used here to read the opener: it returns the previous one.
    // Installing an empty opener takes the current one out, and the second call must put it back
    // before anything else needs it.
    UrlOpener opener = xSetUrlOpener({});
    xSetUrlOpener(opener);
    const bool opened = opener ? opener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        xMessage(CustomerDocuments::openFailedText(path, true));
    return opened;
}

// Sets boxes and loaded_ together, since Save compares against what was shown last. The list from
// load is indexed for every slot, so it must hold at least kSlots entries.
void TFormDQDoc::showStored()
{
    loaded_ = CustomerDocuments::load(*doc_, Owner);
    for (int i = 0; i < CustomerDocuments::kSlots; ++i) {
        Description[i]->SetText(loaded_[i].description);
        FileName[i]->setText(loaded_[i].file);
    }
}

// Stores the slots and closes the window on success. Any failure keeps it open; an ordinary error
// leaves the typed texts for another try.
bool TFormDQDoc::Save()
{
    // When the table could not be opened on showing, there is nothing to write to and the window
    // stays open.
    if (!doc_->isOpen())
        return false;
    QString error;
    if (!CustomerDocuments::save(*doc_, Owner, screenSlots(), &error, &loaded_)) {
        xMessage(error);
        // The reload discards the texts typed here and renews loaded_. Without it the next attempt
        // would again start from the outdated slots and be refused again.
        if (dq::rowChangeRefused(error))
            showStored(); // saved on another PC meanwhile: the documents as stored
        return false;
    }
    accept();
    return true;
}

// accept() and reject() both end here, so the table is closed whichever way the window is left. A
// later show then finds it closed and loads afresh. The position is written as top, then left.
void TFormDQDoc::done(int result)
{
    doc_->close();
    xWritePosition(this, QStringLiteral("DQDoc"), y(), x());
    QDialog::done(result);
}

// ---- Folder dialog ----------------------------------------------------------------------------

TFormDQDocPath::TFormDQDocPath(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormDQDocPath");
    setWindowTitle(QStringLiteral(" 환경설정"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral(" 문서파일 경로설정 ")));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("경로명")));
    xEditPath = new TxEdit;
    xEditPath->setObjectName("xEditPath");
    xEditPath->setMaxLength(200);
    row->addWidget(xEditPath, 1);
    BitBtnChange = docButton("BitBtnChange", QStringLiteral("위치변경"));
    row->addWidget(BitBtnChange);
    layout->addLayout(row);
    for (const char *t : {"개인용버전을 사용하는 경우 사용자가 원하는 위치로 지정이 가능합니다.",
                          "폴더위치는 사용자가 원하는 위치로 지정이 가능합니다.",
                          "네트워크버전을 사용하는 경우 문서파일의 보관위치는 서버컴퓨터로 한정되며",
                          "문서파일경로는 고객자료가 저장되는 위치와 다르게 지정하시고",
                          "백업이나 관리를 관리자가 직접 하셔야 합니다.",
                          "{ 환경정보-서버지정 }에서 지정된 데이타베이스의 경로위치는 아래와 같습니다."})
        layout->addWidget(new QLabel(QString::fromUtf8(t)));
    LabelData = new QLabel;
    LabelData->setObjectName("LabelData");
    layout->addWidget(LabelData);
    BitBtnOk = docButton("BitBtnOk", QStringLiteral("확인[F12]"));
    BitBtnCancel = docButton("BitBtnCancel", QStringLiteral("작업취소[Esc]"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);
    // The folder is taken from a file picked inside it: choosing /docs/a.hwp puts "/docs/" into
    // the box. Cancelling keeps the text.
    connect(BitBtnChange, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), xEditPath->GetText());
        if (!file.isEmpty())
            xEditPath->SetText(QFileInfo(file).absolutePath() + QLatin1Char('/'));
    });
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { Save(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, [this] { Save(); });
}

// Each show by the program fills the box anew from the settings, so text left from a cancelled
// visit does not return.
void TFormDQDocPath::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    xApplyFormColor(this);
    const QString data = xDataFolder();
    LabelData->setText(QStringLiteral("→ ") + data);
    const QString stored = dq::IniFile(xProgramLogPath(QStringLiteral("DQDOC.INI")))
                               .readString(QStringLiteral("DQDOC"), QStringLiteral("PATH"), QString())
                               .trimmed();
    // A proposed folder is only text in the box; it becomes the setting when the user confirms it.
    xEditPath->SetText(stored.isEmpty() ? CustomerDocuments::proposedFolder(data) : stored);
    xReadPosition(this, QStringLiteral("DQDocPath"), 160, 120);
}

// Closes with Accepted only after the folder was stored, which the document window takes as its
// sign to read it again. On an error the dialog stays open with the typed path.
bool TFormDQDocPath::Save()
{
    QString error;
    if (!CustomerDocuments::saveFolder(xEditPath->GetText(), &error)) {
        xMessage(error);
        return false;
    }
    accept();
    return true;
}

void TFormDQDocPath::done(int result)
{
    xWritePosition(this, QStringLiteral("DQDocPath"), y(), x());
    QDialog::done(result);
}
