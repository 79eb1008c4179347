#pragma once
// The personal record window's screen settings of this PC: <program folder>\LOG\DQMAIN.INI
// [FORM], and the app-server sync mode from <program folder>\LOG\DQMORVIL.INI [SET] ST.
// Every key is declared once here with its default; the settings window writes them all and the
// record window applies them each time it is shown.

#include <QList>
#include <QString>
#include <QStringList>

class PriMainSettings {
public:
    static inline const QString kFile = QStringLiteral("DQMAIN.INI");
    static inline const QString kSection = QStringLiteral("FORM");

    // A field caption that can be renamed: switch CHK<key>, text FLD<key>.
    struct Caption {
        QString key;      // "01", "04", "71" ...
        QString control;  // "StaticTextDQM01"
        QString standard; // the caption while the switch is off ("*고객분류")
        QString text;     // the default of FLD<key>
    };
    // The sixteen field captions in the settings window's order, then the five schools.
    static const QList<Caption> &captions();
    // The eleven duplicate-check switches DUP<key>, in the settings window's order, with the
    // caption control each colours.
    static const QStringList &duplicateKeys(); // "01", "19", "20", "12", "13", "34", "35", "61", "27", "28", "59"

    QString etcMode = QStringLiteral("0");
    bool noZip = false;
    bool goMemo = false;
    bool addPic = false;
    bool han02 = true;
    bool han10 = true;
    bool cGita = false;
    QString fGita = QStringLiteral("병원정보");
    bool cGrade = false;
    QString fGrade = QStringLiteral("경력사항");
    QList<bool> chk;       // by captions() position
    QStringList fld;       // by captions() position
    QList<bool> dup;       // by duplicateKeys() position
    QString syncMode = QStringLiteral("N"); // DQMORVIL.INI; read only

    PriMainSettings(); // every value at its default

    // Reads both files (missing keys take their defaults); the LOG folder is created when
    // missing.
    static PriMainSettings load();
    // Writes every key of [FORM] in one rewrite: flags "Y"/"N", texts unchanged, ETCMODE "0"
    // or "1". False (with the reason in *error) when the file could not be written.
    bool save(QString *error = nullptr) const;

    // The caption a field shows: FLD<key> (behind the standard caption's star) while CHK<key>
    // is on, else the standard caption. Empty for an unknown key.
    QString caption(const QString &key) const;
    // Whether the duplicate check of DUP<key> is on (false for an unknown key).
    bool duplicateCheck(const QString &key) const;
    QString tabS1Caption() const; // "기타사항" or FGITA
    QString tabS2Caption() const; // "학력사항" or FGRADE
    // The resident-number mask: "999999-9999999", or none while CHK08 is on.
    QString residentMask() const;
    // The postal-code mask: "###-###", or none while NOZIP is on.
    QString zipMask() const;
    // "기타내역" opens the other-details window ("0") or the tailoring measurements (any other).
    bool etcOpensOtherDetails() const { return etcMode == QLatin1String("0"); }
};
