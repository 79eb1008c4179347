#pragma once
// The rules of the big caller popup without a screen: the layout kept under [BIG] of the data
// folder's LOG\DQCALLER.INI (shared by every PC), its clamping to the screen, the name and
// information line taken from the call's information text, the caller text, the customer's
// picture file and its display mode, the jump button and the memo edit start.

#include <QRect>
#include <QString>

struct BigLayout {
    bool info = false;    // INF "고객정보"
    bool address = false; // ADR "고객주소"
    bool clock = false;   // TIM "현재시간"
    bool picture = false; // PIC "그림보여주기"
    QString fontTop = QStringLiteral("굴림체");
    int sizeTop = 28;
    QString fontCenter = QStringLiteral("굴림체");
    int sizeCenter = 36;
    int top = 10, left = 10, height = 600, width = 800;
};

struct PictureChoice {
    QString path;       // the chosen file (empty for a code that cannot name a file)
    QString displayKey; // its key under DQIMAGE.INI [STAT]
    bool exists = false;
};

struct JumpButton {
    QString text;
    bool enabled = false;
};

class CallerBigLogic {
public:
    static QString iniPath(const QString &dataFolder); // <data folder>/LOG/DQCALLER.INI
    // Missing keys or file: the defaults; numbers read leniently.
    static BigLayout readLayout(const QString &dataFolder);
    // Creates LOG when missing; false when the file cannot be written.
    static bool writeLayout(const QString &dataFolder, const BigLayout &layout);
    // A negative top or left becomes 0; a height (width) larger than the screen's becomes the
    // screen's with top (left) 0.
    static QRect clampToScreen(const QRect &place, const QSize &screen);

    // The rest of the first line holding "고객성명", "업 체 명" or "고 객 명" (in that order of
    // preference), every ":" removed and trimmed; empty when none is found.
    static QString nameOf(const QString &info);
    // The same after "고객정보".
    static QString infoLineOf(const QString &info);
    // Number and name (two lines), then the information line and the address when shown;
    // without the address the text starts with an empty line.
    static QString callerText(const QString &number, const QString &info, const QString &address, bool showInfo,
                              bool showAddress);

    // <data folder>/IMAGE: MC<code>.OLE for a company ("C" + code), M<code>.OLE for a person
    // when it exists (the plain code), else MP<code>.OLE ("P" + code). A blank code or one
    // with a path character names no file.
    static PictureChoice choosePicture(const QString &dataFolder, const QString &code, const QString &kind);
    // DQIMAGE.INI [STAT] under the key, "N" when missing; "S" stretches.
    static bool stretched(const QString &dataFolder, const QString &displayKey);

    static JumpButton jumpButton(const QString &code, bool canOpen, bool canCreate);

    // The memo text when editing starts on entering the pane: with memoFirstLine an empty
    // line above the first unless that is blank, else an empty line at the end.
    static QString memoEditStart(const QString &memo, bool memoFirstLine);

    static QString clockText(const QDateTime &now); // "YYYY.MM.DD   HH:MM:SS"
};
