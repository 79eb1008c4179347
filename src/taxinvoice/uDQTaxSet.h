#pragma once
// " 세금계산서/거래명세서 환경설정": edits DQTYPE.INI [SGS] on four tabs. Shown modally by the
// tax-document list; accepted after a save. The keys, slots and defaults live in TSGSet.

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

class TFormDQTaxSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQTaxSet(QWidget *parent = nullptr);

    // Settings file; empty: TaxSettings::settingsPath().
    QString IniPath;

    // The controls by the key they edit ("SGS_FRNO" -> its edit), for tests.
    QLineEdit *edit(const QString &key) const { return edits_.value(key); }
    QCheckBox *check(const QString &key) const { return checks_.value(key); }
    QComboBox *ComboBoxSForm = nullptr;
    QComboBox *ComboBoxGForm = nullptr;
    QRadioButton *RadioButtonM[3] = {};
    QRadioButton *RadioButtonD1 = nullptr;
    QRadioButton *RadioButtonD2 = nullptr;
    QLabel *LabelFrNoError = nullptr;
    QLabel *LabelFrNoJongError = nullptr;
    QTabWidget *Tabs = nullptr;

    // Reads every key with its window default into the controls.
    void loadValues();
    // "저장[F12]": writes the 37 keys; false when the file could not be written.
    bool saveValues();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    QString path() const;
    QHash<QString, QLineEdit *> edits_;
    QHash<QString, QCheckBox *> checks_;
    bool placed_ = false;
};
