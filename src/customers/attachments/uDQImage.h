#pragma once
// TFormDQImage: " 그림참조", one picture per customer (IMAGE\M<PictureKey>.OLE in the data folder,
// see OlePictureFile.h). Created once at program start, it stays on top and is shown without
// waiting; the record windows set the fields and call LoadPicture for each customer.
// "편집[F8]" hands the picture as a bitmap to the drawing program set for this PC (see
// PictureEditProgram.h) and reads it back when the program ends. With none set, the choice of
// drawing programs opens first, the desktop's own proposed; the edit button's pop-up menu
// opens the choice to change it.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QProcess;
class QPushButton;
class QScrollArea;
class QTemporaryDir;

class TFormDQImage : public QWidget {
    Q_OBJECT
public:
    explicit TFormDQImage(QWidget *parent = nullptr);
    ~TFormDQImage() override;

    QString PictureKey;  // "P" or "C" + trimmed code
    QString CustomerName;
    QString Address1;
    QString Address2;

    enum class State { Blank, Picture, Foreign };
    State state() const { return state_; }
    const QImage &picture() const { return picture_; }
    // The picture file of the current key; empty when the key is refused.
    QString pictureFile() const;

    // Starts the drawing program and calls ended once it has ended. Empty (the default): a
    // process owned by the window. Tests put a recorder here.
    using EditorStarter = std::function<void(const QString &program, const QStringList &args, std::function<void()> ended)>;
    static void setEditorStarter(EditorStarter starter);

    void LoadPicture();
    // Puts a new picture into the window (what the drawing program gives back).
    void SetPicture(const QImage &image);

    QLabel *Picture = nullptr;
    QScrollArea *PictureArea = nullptr;
    QLabel *LabelData1 = nullptr;
    QLabel *LabelData2 = nullptr;
    QLabel *LabelForeign = nullptr;
    QCheckBox *CheckBoxMode = nullptr;
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QPushButton *BitBtnEdit = nullptr;
    QPushButton *BitBtnPrint = nullptr;

public slots:
    bool Save();
    void Edit();
    void Print();

signals:
    void editFinished(); // the drawing program ended and its bitmap was read back (or not)

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyMode();
    void readBackEdit(const QString &bitmap);
    QString imageFolder() const;

    State state_ = State::Blank;
    QImage picture_;
    QPointer<QProcess> editor_;
    bool editing_ = false;
    QTemporaryDir *editDir_ = nullptr;
};
