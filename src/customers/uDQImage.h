#pragma once
// TFormDQImage: " 그림참조", one picture per customer (IMAGE\M<PictureKey>.OLE in the data folder,
// see OlePictureFile.h). Created once at program start, it stays on top and is shown without
// waiting; the record windows set the fields and call LoadPicture for each customer.
// "편집[F8]" hands the picture as a bitmap to the drawing program named in the program
// folder's LOG\DQPICTURE.INI [EDIT] Program (with an optional Arguments list in which "%1"
// stands for the bitmap; the bitmap alone when none), and reads it back when the program ends.

#include <QImage>
#include <QPointer>
#include <QWidget>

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
    QString imageFolder() const;

    State state_ = State::Blank;
    QImage picture_;
    QPointer<QProcess> editor_;
    QTemporaryDir *editDir_ = nullptr;
};
