#pragma once
// DQPRINT.INI in <program folder>\LOG: the print settings of each report on this PC, one
// section per report name. Read when the page-setup dialog is shown, written when it
// closes. A missing file, section or key gives the defaults below (a fresh installation).

#include <QString>

struct PrtPrintSettings {
    int lpi = 8;                                  // LPI: lines per inch
    QString cpi = QStringLiteral("12");           // CPI: characters per inch
    int fontSize = 7;                             // FONTSIZE: page font size in points
    QString fontName = QStringLiteral("굴림체");  // FONTNAME
    int copies = 1;                               // DUPEPAGE
    int leftMargin = 2;                           // LEFTMARGIN: columns
    int leftFine = 0;                             // LEFTMISE: printer dots
    int topMargin = 2;                            // TOPMARGIN: lines
    int topFine = 0;                              // TOPMISE: printer dots
    int bottomMargin = 0;                         // BOTTOMMARGIN: lines
    int orientation = 1;                          // ORIENTATIONS: 1 portrait, else landscape
    int printerIndex = -1;                        // PRINTERINDEX: -1 the default printer
    QString loopMenu = QStringLiteral("N");       // LOOPMENU: "Y" shows the dialog again
    QString fontBold = QStringLiteral("N");       // FONTBOLD: "Y" bold page font
    QString range = QStringLiteral("처음부터");   // TARGETMODE: the range last chosen

    bool landscape() const { return orientation != 1; }

    // <program folder>\LOG\DQPRINT.INI
    static QString path();
    // The section of reportName ("zorvin" when empty).
    static PrtPrintSettings load(const QString &reportName);
    // Writes every key of the section; LOG is created when missing. False (with the
    // reason in *error) when the file could not be written.
    bool save(const QString &reportName, QString *error = nullptr) const;

    // The program that opens a template for editing: [TEMPLATE-EDITOR] PROGRAM, by default
    // Notepad on Windows and the desktop's opener elsewhere. It is started with the
    // template's path as its one argument, never through a shell.
    static QString editorProgram();
};

// A report name as the settings and the dialog use it: "zorvin" for an empty one.
QString xPrtReportKey(const QString &reportName);
