#pragma once
// TFormDQServer: " 서버지정", this PC's data folder, start-up choices and window colours
// (<program folder>\LOG\DQUSER.INI [SERVER] and DQCOLOR.INI [COLOR]; see DQServerLogic.h).
// Closes with Accepted after a save, so the main window re-applies its start-up settings.

#include "DQServerLogic.h"

#include <QColor>
#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TxEdit;

class TFormDQServer : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQServer(QWidget *parent = nullptr);

    // Seams for the two platform dialogs (default: QColorDialog and QFileDialog).
    // ChooseColor gets the present colour and returns the chosen one, or nothing.
    std::function<std::optional<QColor>(const QColor &)> ChooseColor;
    // ChooseFile gets the starting folder and returns the chosen file, or an empty text.
    std::function<QString(const QString &)> ChooseFile;

    QTabWidget *PageControl = nullptr;
    QCheckBox *CheckBoxAutoSave = nullptr;
    QCheckBox *CheckBoxDispFull = nullptr;
    QCheckBox *CheckBoxAppMode = nullptr;
    QCheckBox *CheckBoxDateShow = nullptr;
    TxEdit *xEditAppName = nullptr;
    TxEdit *xEditHelpSite = nullptr;
    TxEdit *xEditServerName = nullptr;
    QPushButton *BitBtnAuto = nullptr;
    QPushButton *BitBtnScan = nullptr;
    QRadioButton *RadioButtonC1 = nullptr;
    QRadioButton *RadioButtonC2 = nullptr;
    QRadioButton *RadioButtonC3 = nullptr;
    QLineEdit *EditColor = nullptr;
    QToolButton *SpeedButtonColor = nullptr;
    QToolButton *SpeedButtonShowColor = nullptr;
    QList<QLabel *> StaticTextC; // StaticTextC01 .. StaticTextC03
    QToolButton *SpeedButtonHelp = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnClose = nullptr;

    // The colour EditColor shows.
    QColor UserColor() const;
    void SetUserColor(const QColor &color);
    // The screen's values as they would be saved.
    DQServerSettings Settings() const;
    // "저장[F12]": saves, then closes with Accepted; false (message shown, window open) when
    // a settings file could not be written.
    bool Save();
    // The button actions.
    void UseProgramFolder();
    void ScanForServer();
    void PickColor();
    void ShowColorTable();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
};
