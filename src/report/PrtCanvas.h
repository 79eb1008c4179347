#pragma once
// The output side of a report run. The print engine (TxPrtOn) keeps the line count and
// the page breaks; a canvas renders what the engine hands it on one target: the printer
// (or its PDF stand-in), the preview file, a text file or the Excel scratch file.
//
// A canvas is used by one run on one thread: begin(), any number of text()/newPage()/
// excelRow() calls, end(). After a failure (a file that cannot be written, a job that does
// not start) it ignores further output; failed() and errorString() tell the runner, which
// ends the run with a message.

#include "PrtPageGrid.h"

#include <QString>
#include <QStringList>

// One line handed to a canvas.
struct PrtTextOp {
    enum class Kind {
        Text,  // markup honoured (drawn on the printer, stripped on text targets)
        Shift, // as Text, moved by fractions of a line and a column on the printer
        Dots,  // no markup processing; moved by whole printer dots on the printer
    };
    Kind kind = Kind::Text;
    int line = 0;
    int col = 0;
    QString text;
    double lineShift = 0; // Shift: lines down
    double colShift = 0;  // Shift: columns right
    int dotsDown = 0;     // Dots
    int dotsRight = 0;    // Dots
};

// The page font set up for the run: every line is printed in it unless markup says
// otherwise.
struct PrtPageFont {
    QString name = QStringLiteral("굴림체");
    int pointSize = 7;
    bool bold = false;
};

class PrtCanvas {
public:
    virtual ~PrtCanvas() = default;

    // Opens the target (starts the print job, creates the file). False after a failure.
    virtual bool begin() = 0;
    virtual void newPage() = 0;
    virtual void text(const PrtTextOp &op) = 0;
    // One Excel row: the header of captions is written before the first row only. Only the
    // Excel back end keeps rows.
    virtual void excelRow(const QStringList &captions, const QStringList &values)
    {
        Q_UNUSED(captions);
        Q_UNUSED(values);
    }
    // Ends the job or closes the file. False when it or anything before failed.
    virtual bool end() = 0;

    bool failed() const { return !error_.isEmpty(); }
    const QString &errorString() const { return error_; }

protected:
    // Keeps the first failure only.
    void fail(const QString &message)
    {
        if (error_.isEmpty())
            error_ = message;
    }

private:
    QString error_;
};
