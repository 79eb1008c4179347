#pragma once
// The per-PC settings files of the quotation book and the older invoice book, read and
// written whole on every call:
//
//   <program folder>\LOG\DQGJ.INI   [DQGJ]  quotation layout and supplier block
//   <program folder>\LOG\SGMAIN.INI [SGS]   older invoice book: forms, supplier, options
//
// Each file has two sets of defaults: the settings window shows captions as placeholders,
// while the prints, finding no file, use sample supplier values.

#include <QString>

namespace dq::quotation {

// Sample supplier values the prints use when no settings were saved.
inline const QString kSampleCompany = QStringLiteral("샘플상사");
inline const QString kSampleName = QStringLiteral("홍길동");
inline const QString kSampleAddress = QStringLiteral("서울특별시 중구 세종대로 1");
inline const QString kSampleTel = QStringLiteral("02-000-0000");
inline const QString kSampleFax = QStringLiteral("02-000-0001");

struct QuotationSettings {
    QString form;   // SGS_GFORM "0".."4"
    QString frNo, frComp, frName, frAddr1, frAddr2, frUp, frJong, frTel, frFax, frDam;

    static QString path();
    // Defaults of the settings window / of the print.
    static QuotationSettings readForWindow();
    static QuotationSettings readForPrint();
    // False, with the file's error in *told, when the file could not be written.
    bool write(QString *told = nullptr) const;
};

// The slots of the print-settings record the older invoice book uses (the tax-invoice
// subsystem's record carries the same keys); FRTEL1/FRTEL2 are kept for the window only.
struct SGBookSettings {
    QString SGS_SFORM, SGS_GFORM;
    QString SGS_FRNO, SGS_FRCOMP, SGS_FRNAME, SGS_FRADDR1, SGS_FRADDR2, SGS_FRUP, SGS_FRJONG;
    QString SGS_FRTEL1, SGS_FRTEL2;
    QString SGS_HANName, SGS_HANSpec, SGS_ZEROHIDE, SGS_ZEROBUGA, SGS_DANOK, SGS_GDATE, SGS_SEQOK;
    QString SGS_SLINEOK, SGS_SLINE, SGS_GLINEOK, SGS_GLINE;

    static QString path();
    // What the settings window shows (placeholders; telephone keys included).
    static SGBookSettings readForWindow();
    // What the invoice entry and its prints use (sample supplier, margin flag "Y", "_" texts);
    // the telephone keys are not read.
    static SGBookSettings readForPrint();
    // Writes every key in the window's order. False, with the file's error in *told, on a
    // write failure.
    bool write(QString *told = nullptr) const;
};

} // namespace dq::quotation
