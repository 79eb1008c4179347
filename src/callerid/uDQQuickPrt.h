#pragma once
// TFormDQQuickPrt: prints a window image on one landscape A4 page, stretched into a frame of
// 251.1 x 179.1 mm whose top left corner lies 19.1 mm from the left and 24.3 mm from the top.
// It uses the default printer of the printer catalog through a printer object of its own: the
// clipboard and the system's printer settings are left as they were.

#include <QImage>
#include <QString>

class TFormDQQuickPrt {
public:
    static inline const QString kNoPrinter = QStringLiteral("Quick Report에서 프린터를 필요로 합니다");

    QImage Picture; // QRImage1
    // Where the PDF writer puts the page when it is the default printer (empty:
    // <program folder>/DOC/DQCALLER-PRINT.PDF).
    QString PdfFile;

    // Prints at once without preview; on any failure shows kNoPrinter and gives false.
    bool PrintPicture();

    // The frame in device pixels for a landscape page at dpi.
    static QRectF frameRect(double dpiX, double dpiY);
};
