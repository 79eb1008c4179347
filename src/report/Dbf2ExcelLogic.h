#pragma once
// The rules of the "save to Excel" window: what it shows on opening, which columns a save
// takes, the rows it fills (with the row limit for tables), the file it proposes, writing the
// workbook and offering to open it, and remembering the column choice per caller.
// No widgets: the window owns one of these and wires its controls to it.

#include "Dbf2XlsSettings.h"
#include "ExcelColumnChooser.h"
#include "ExcelExportSource.h"

#include <QDate>
#include <functional>

namespace dq {

class Dbf2ExcelLogic {
public:
    // Rows a table export takes at most; the rest is left out with a warning.
    static constexpr int kMaxTableRows = 65530;

    // What a save needs from the screen. Empty hooks: no dialog (the proposed file is taken),
    // no progress, no beep, no message (the texts are dropped) and the offer to open the
    // workbook answered no. Each progress phase is bracketed by its begin and end hooks, so a
    // progress window exists only while its work runs: the filling ends before the file name
    // is asked for, and the writing begins after it.
    struct Hooks {
        QDate today = QDate::currentDate();
        std::function<QString(const QString &proposedPath)> askFileName; // "" cancels the save
        std::function<void(int total)> fillBegin;
        std::function<bool(int done, int total)> fillProgress;            // false stops filling
        std::function<void()> fillEnd;
        std::function<void(int total)> writeBegin;
        std::function<void(int written, int total)> writeProgress;
        std::function<void()> writeEnd;
        std::function<void()> beep;
        std::function<void(const QString &text)> tell;      // a message for the user
        std::function<bool(const QString &question)> ask;   // a question; true for yes
    };
    enum class SaveResult { Saved, Cancelled, Failed, Disabled };

    // source must outlive the logic. name: the caller's key for the remembered choice.
    Dbf2ExcelLogic(ExcelExportSource *source, QString name, Dbf2XlsSettings settings = Dbf2XlsSettings());

    // On show: the message line, the titles offered, the remembered choice.
    void open();
    const QString &message() const { return message_; }
    bool saveEnabled() const { return saveEnabled_; }
    ExcelColumnChooser &chooser() { return chooser_; }
    const ExcelColumnChooser &chooser() const { return chooser_; }

    // A workbook to write without asking (its folder is created when missing).
    void setTargetFile(const QString &path) { targetFile_ = path; }
    // <program folder>\DOC\ZORVIN-<subject>-YY-MM-DD.xlsx; the DOC folder is created.
    QString proposedPath(const QDate &today) const;
    // The workbook name for a requested name: an .xls name becomes .xlsx, since the file is
    // written in that format, and a name without extension gets ".xlsx".
    static QString workbookPath(const QString &requested);

    // The grid a save would write: titles of the chosen columns, then the rows. *cancelled
    // tells whether fillProgress stopped it early (the rows so far are kept). started is
    // called with the row count just before the first row is read, when rowLimitWarning()
    // already tells whether rows were left out.
    ExcelGrid fillGrid(const std::function<bool(int done, int total)> &progress = {}, bool *cancelled = nullptr,
                       const std::function<void(int total)> &started = {});

    // kRowLimitText when the last fillGrid left rows out at kMaxTableRows; empty otherwise.
    const QString &rowLimitWarning() const { return rowLimitWarning_; }
    static inline const QString kRowLimitText =
        QStringLiteral("엑셀로 저장가능한 자료갯수는 65,530개 입니다.\r\n나머지 자료는 엑셀로 저장되지 않으니 주의 바랍니다.");
    static inline const QString kFailedText = QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다.");
    // The offer to open a saved workbook.
    static QString openQuestion(const QString &path);

    // The whole save: fill (the row-limit warning told before the filling begins), choose
    // the file, write (kFailedText told on failure), offer to open (openQuestion).
    SaveResult save(const Hooks &hooks);
    const QString &savedPath() const { return savedPath_; }

    // On close: the lists' choices under the caller's name in DBF2XLS.INI.
    bool remember();

    static QString countMessage(int n);

private:
    ExcelExportSource *source_;
    QString name_;
    Dbf2XlsSettings settings_;
    ExcelColumnChooser chooser_;
    QString message_;
    bool saveEnabled_ = false;
    QString targetFile_;
    QString savedPath_;
    QString rowLimitWarning_;
};

} // namespace dq
