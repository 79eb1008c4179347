/*
 * Shows one customer's picture, lets an external program edit it, and saves or prints it. The
 * picture and its state are held in memory: loading, editing and SetPicture change them, applyMode
 * puts them on screen, and only Save writes them to the file. The state separates a blank picture,
 * a real one and a stored one that cannot be shown, which decides what Save may overwrite. Editing
 * runs beside the window through a temporary bitmap that is read back when the program ends.
 * PictureKey must be set before showing, as file name and setting derive from it.
 */
#include "customers/attachments/uDQImage.h"

#include "customers/attachments/OlePictureFile.h"
#include "customers/attachments/PictureEditChoice.h"
#include "customers/attachments/PictureEditProgram.h"

#include "IniFile.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

QString statIni(const QString &folder) { return folder + QStringLiteral("/DQIMAGE.INI"); }

// One starter shared by all picture windows, created empty on first use. While it is empty, Edit
// runs a real process.
TFormDQImage::EditorStarter &dqImageEditorStarter()
{
    static TFormDQImage::EditorStarter starter;
    return starter;
}

} // namespace

// The blank picture is set before the widgets exist, because applyMode at the end already draws
// it.
TFormDQImage::TFormDQImage(QWidget *parent)
    : QWidget(parent, dq::stayOnTop(Qt::Window))
    , picture_(olepicture::blankPicture())
{
    setObjectName("FormDQImage");
    setWindowTitle(QStringLiteral(" 그림참조"));
    Picture = new QLabel;
    Picture->setObjectName("Picture");
    Picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture->setBackgroundRole(QPalette::Base);
    PictureArea = new QScrollArea;
    PictureArea->setWidget(Picture);
    PictureArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelForeign = new QLabel(QStringLiteral("이 컴퓨터에서 표시할 수 없는 그림입니다"));
    LabelForeign->setObjectName("LabelForeign");
    LabelForeign->setAlignment(Qt::AlignCenter);
    LabelForeign->hide();
    LabelData1 = new QLabel;
    LabelData1->setObjectName("LabelData1");
    LabelData2 = new QLabel;
    LabelData2->setObjectName("LabelData2");
    CheckBoxMode = new QCheckBox(QStringLiteral("화면크기에 맞춤"));
    CheckBoxMode->setObjectName("CheckBoxMode");
    CheckBoxMode->setChecked(true);
    auto button = [](const QString &text, const char *name, const QString &hint = QString()) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setToolTip(hint);
        return b;
    };
    BitBtnSave = button(QStringLiteral("저장[F12]"), "BitBtnSave");
    BitBtnCancel = button(QStringLiteral("취소[Esc]"), "BitBtnCancel");
    BitBtnEdit = button(QStringLiteral("편집[F8]"), "BitBtnEdit", QStringLiteral("그림판으로 편집합니다."));
    BitBtnPrint = button(QStringLiteral("출력[F9]"), "BitBtnPrint", QStringLiteral("화면의 그림을 프린터로 출력합니다."));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBoxMode);
    buttons->addStretch();
    for (QPushButton *b : {BitBtnEdit, BitBtnPrint, BitBtnSave, BitBtnCancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelData1);
    layout->addWidget(LabelData2);
    layout->addWidget(PictureArea, 1);
    layout->addWidget(LabelForeign, 1);
    layout->addLayout(buttons);
    resize(430, 640);

    connect(CheckBoxMode, &QCheckBox::toggled, this, &TFormDQImage::applyMode);
    connect(BitBtnSave, &QPushButton::clicked, this, &TFormDQImage::Save);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtnEdit, &QPushButton::clicked, this, &TFormDQImage::Edit);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TFormDQImage::Print);
    BitBtnEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    // The right-click menu asks for a program even when one is configured, whereas a normal click
    // asks only when none is.
    connect(BitBtnEdit, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("편집 프로그램 변경"), this, [this] { TFormPictureEditChoice::ask(this); });
        menu.exec(BitBtnEdit->mapToGlobal(pos));
    });
    applyMode();
}

// The signals are cut first, so that the end of the killed process cannot call into a window being
// destroyed. The temporary folder goes last, after waiting up to two seconds, because the program
// may still hold the bitmap in it.
TFormDQImage::~TFormDQImage()
{
    if (editor_) {
        editor_->disconnect(this);
        editor_->kill();
        editor_->waitForFinished(2000);
    }
    delete editDir_;
}

QString TFormDQImage::imageFolder() const { return xDataFolder() + QStringLiteral("/IMAGE"); }

// Key "C12" gives IMAGE/MC12.OLE. A key that isSafeKey refuses gives an empty path, which
// LoadPicture takes as no picture and Save reports as an error.
QString TFormDQImage::pictureFile() const
{
    const QString key = PictureKey.trimmed();
    if (!olepicture::isSafeKey(key))
        return {};
    return imageFolder() + QStringLiteral("/M") + key + QStringLiteral(".OLE");
}

void TFormDQImage::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    QDir().mkpath(imageFolder());
    // Without an entry the picture is fitted to the window; a stored value other than "S" clears
    // the box.
    const QString stat = dq::IniFile(statIni(imageFolder())).readString(QStringLiteral("STAT"), PictureKey.trimmed(),
                                                                       QStringLiteral("S"));
    CheckBoxMode->setChecked(stat == QLatin1String("S"));
    LoadPicture();
    xReadPosition(this, QStringLiteral("DQImage"), 220, 230);
    QWidget::showEvent(event);
}

// Can be called again for another customer once the key and the address fields are set. It redraws
// through applyMode whatever the outcome of reading.
void TFormDQImage::LoadPicture()
{
    QDir().mkpath(imageFolder());
    LabelData1->setText(CustomerName.trimmed() + QStringLiteral(" ( ") + PictureKey.trimmed() + QStringLiteral(" )"));
    LabelData2->setText(Address1.trimmed() + QLatin1Char(' ') + Address2.trimmed());
    // A customer without a picture gets the blank one, never the previous customer's.
    picture_ = olepicture::blankPicture();
    state_ = State::Blank;
    const QString path = pictureFile();
    if (!path.isEmpty()) {
        QImage image;
        QString reason;
        switch (olepicture::read(path, image, &reason)) {
        case olepicture::ReadResult::Ok:
            picture_ = image;
            state_ = State::Picture;
            break;
        case olepicture::ReadResult::Missing:
            break;
        case olepicture::ReadResult::Foreign:
        case olepicture::ReadResult::Damaged:
            // Here picture_ is still the blank one, so this state is the only thing that tells
            // Save not to write it over the stored file.
            state_ = State::Foreign;
            break;
        }
    }
    applyMode();
}

// Putting in a picture also ends the foreign state, so the next Save replaces a stored file that
// could not be shown.
void TFormDQImage::SetPicture(const QImage &image)
{
    picture_ = image;
    state_ = State::Picture;
    applyMode();
}

void TFormDQImage::applyMode()
{
    const bool foreign = state_ == State::Foreign;
    PictureArea->setVisible(!foreign);
    LabelForeign->setVisible(foreign);
    Picture->setPixmap(QPixmap::fromImage(picture_));
    const bool stretch = CheckBoxMode->isChecked();
    // Both switches go together: the scroll area sizes the label and the label stretches its
    // picture. When off, nothing sizes the label any more, so adjustSize gives it the picture's
    // own size and the scroll bars reach the rest.
    PictureArea->setWidgetResizable(stretch);
    Picture->setScaledContents(stretch);
    if (!stretch)
        Picture->adjustSize();
}

// Writes the picture first and the display setting after it, so a failed write leaves the old
// setting and keeps the window open. In the foreign state only the setting is saved.
bool TFormDQImage::Save()
{
    const QString path = pictureFile();
    if (path.isEmpty()) {
        xMessage(QStringLiteral("그림을 저장할 고객번호가 올바르지 않습니다. ( %1 )").arg(PictureKey));
        return false;
    }
    QDir().mkpath(imageFolder());
    // A picture this PC cannot show is kept as it is, unless a new one was put in.
    if (state_ != State::Foreign) {
        // A blank state is written as well: saving for a customer without a picture stores the
        // blank one.
        QString error;
        if (!olepicture::write(path, picture_, &error)) {
            xMessage(error);
            return false;
        }
    }
    dq::IniFile(statIni(imageFolder()))
        .writeString(QStringLiteral("STAT"), PictureKey.trimmed(),
                     CheckBoxMode->isChecked() ? QStringLiteral("S") : QStringLiteral("C"));
    xWritePosition(this, QStringLiteral("DQImage"), y(), x());
    close();
    return true;
}

void TFormDQImage::setEditorStarter(EditorStarter starter) { dqImageEditorStarter() = std::move(starter); }

// Writes the picture to a temporary bitmap and starts the drawing program on it without waiting.
// The result arrives later through readBackEdit.
void TFormDQImage::Edit()
{
    // One edit at a time: editor_ stands for a running process, editing_ for a started
    // replacement. A second one would delete the folder the first still works in.
    if (editor_ || editing_)
        return;
    PictureEditProgram editor = PictureEditProgram::configured();
    if (editor.isNull())
        editor = TFormPictureEditChoice::ask(this);
    if (editor.isNull())
        return;
    // The folder of the previous edit is kept until now or until the window is destroyed, and
    // deleting the object removes its files.
    delete editDir_;
    editDir_ = new QTemporaryDir;
    const QString bitmap = editDir_->filePath(QStringLiteral("picture.bmp"));
    if (!editDir_->isValid() || !picture_.convertToFormat(QImage::Format_RGB888).save(bitmap, "BMP")) {
        xMessage(QStringLiteral("편집할 그림 파일을 만들 수 없습니다."));
        return;
    }
    const QString program = editor.program;
    const QStringList args = editor.argumentsFor(bitmap);
    if (const EditorStarter &starter = dqImageEditorStarter()) {
        // Set before the call, because the starter may report the end at once, and readBackEdit
        // clears the flag.
        editing_ = true;
        // The starter can keep the callback longer than the window lives; the guarded pointer
        // turns it into nothing then.
        QPointer<TFormDQImage> self(this);
        starter(program, args, [self, bitmap] {
            if (self)
                self->readBackEdit(bitmap);
        });
        return;
    }
    editor_ = new QProcess(this);
    // The bitmap is read back whatever exit code the program gives. The process is deleted later
    // because its own signal is still being handled.
    connect(editor_, &QProcess::finished, this, [this, bitmap] {
        editor_->deleteLater();
        readBackEdit(bitmap);
    });
    connect(editor_, &QProcess::errorOccurred, this, [this, program](QProcess::ProcessError e) {
        // A process that fails to start never sends finished, so this branch has to tidy up and
        // emit editFinished itself. After a crash finished does follow, and acting here too would
        // end the edit twice.
        if (e != QProcess::FailedToStart)
            return;
        xMessage(QStringLiteral("그림 편집 프로그램을 실행할 수 없습니다.\r%1").arg(program));
        editor_->deleteLater();
        emit editFinished();
    });
    editor_->start(program, args);
}

// A bitmap that cannot be loaded leaves the current picture as it is. editFinished is sent in
// either case, so a receiver waiting for the end is not left hanging. The file on disk changes
// only with Save.
void TFormDQImage::readBackEdit(const QString &bitmap)
{
    editing_ = false;
    QImage image;
    if (image.load(bitmap, "BMP") && !image.isNull())
        SetPicture(image);
    emit editFinished();
}

void TFormDQImage::Print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter p(&printer);
    // Prints the whole window, with its labels and buttons, as large as the page allows without
    // distortion. A grab of 430 x 640 on a page of 4300 x 6000 is limited by the height and
    // becomes 4031 x 6000 at the top left.
    const QPixmap shot = grab();
    const QRect page = p.viewport();
    const QSize size = shot.size().scaled(page.size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRect(page.topLeft(), size), shot);
}

// The keys go through the buttons, so a disabled button also disables its key. Handled keys stop
// here and are not passed on.
void TFormDQImage::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F8: BitBtnEdit->click(); return;
    case Qt::Key_F9: BitBtnPrint->click(); return;
    case Qt::Key_F12: BitBtnSave->click(); return;
    case Qt::Key_Escape: BitBtnCancel->click(); return;
    default: break;
    }
    QWidget::keyPressEvent(event);
}
