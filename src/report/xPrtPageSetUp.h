#pragma once
// TFormPrtPageSetUp: the dialog shown before every report run, in which the target, range,
// printer, font, pitch, margins and copies are chosen. Its rules live in PrtPageSetupLogic;
// the window shows the controls and passes the user's choices on. Created and read only by
// xPrtSetup (xPrtOn.h).

#include <QDialog>

#include <memory>

class PrtPageSetupLogic;

class TFormPrtPageSetUp : public QDialog {
    Q_OBJECT
public:
    // logic must outlive the dialog. The dialog calls logic.show() when it is first shown
    // and logic.close() when it closes.
    explicit TFormPrtPageSetUp(PrtPageSetupLogic &logic, QWidget *parent = nullptr);
    ~TFormPrtPageSetUp() override;

public slots:
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Ui;
    void buildUi();
    void loadControls();
    void storeControls();
    void refreshPage();
    void updateSample();
    void fillFontList(const QString &current);
    void onPrint();
    void onPreview();
    void onTextFile();
    void onEditTemplate();
    void onExcel();
    void onPrinterSetup();

    PrtPageSetupLogic &logic_;
    std::unique_ptr<Ui> ui_;
    bool shown_ = false;
    bool closing_ = false;
    bool closedByWindow_ = false;
};
