#pragma once
// The company record window's settings of this PC: <program folder>\LOG\CORPMAIN.INI [SET].
// The record window and its settings dialog read the same keys with different defaults for
// the captions (the dialog proposes a club's wording); both are declared here.

#include <QList>
#include <QString>
#include <QStringList>

class CorpMainSettings {
public:
    static inline const QString kFile = QStringLiteral("CORPMAIN.INI");
    static inline const QString kSection = QStringLiteral("SET");

    // A caption that can be renamed: switch CHK<key>, text FLD<key>.
    struct Caption {
        QString key;        // "07", "04", "01", "41" ...
        QString control;    // the label it renames ("StaticTextDQM07", "StaticTextDQC41")
        QString standard;   // the built-in caption ("*구분일자")
        QString windowText; // FLD<key> default as the record window reads it
        QString dialogText; // FLD<key> default as the dialog shows it
    };
    // The thirteen captions in the dialog's order (1. 구분일자 .. 13. 기타 - 4).
    static const QList<Caption> &captions();
    // The ten HAN<nn> keys (the DQC<nn> edits whose input mode they choose).
    static const QStringList &hangulKeys(); // "41", "43", "42", "44", "20", "14", "15", "09", "12", "13"
    // The seven duplicate-check switches DUP<nn>, in the dialog's order.
    static const QStringList &duplicateKeys(); // "01", "13", "12", "27", "28", "34", "35"

    bool noZip = false;
    bool goMemo = false;
    bool addPic = false;
    QList<bool> han;   // by hangulKeys() position
    QList<bool> chk;   // by captions() position
    QStringList fld;   // by captions() position
    QList<bool> dup;   // by duplicateKeys() position
    bool corpMode = false;
    QString corpName = QStringLiteral("병원");

    // Every value at its default; forDialog: the captions the dialog proposes.
    explicit CorpMainSettings(bool forDialog = false);

    // Reads the file (missing keys take their defaults); the LOG folder is created when missing.
    static CorpMainSettings load(bool forDialog = false);
    // Writes every key in one rewrite, flags "Y"/"N", texts as typed. False (reason in *error)
    // when the file could not be written.
    bool save(QString *error = nullptr) const;

    // The caption of a label: the built-in one, or while CHK<key> is on the trimmed FLD<key>
    // (behind "*" for the two picker captions). Empty for an unknown key.
    QString caption(const QString &key) const;
    bool duplicateCheck(const QString &key) const; // false for an unknown key
    bool hangul(const QString &key) const;         // true for an unknown key
    QString zipMask() const { return noZip ? QString() : QStringLiteral("###-###"); }
    // The switch that guards Enter in a column's edit ("27" for DQM27 and DQM29); empty when none.
    static QString duplicateSwitch(const QString &column);
};
