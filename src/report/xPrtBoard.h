#pragma once
// TFormPrtBoard: the preview window (" 미리보기") over the preview file a report pass wrote
// (ScratchFile.h): one page at a time in a read-only fixed-pitch text area, page navigation,
// four font sizes, printing the pages and saving them as a text file.

#include "ScratchFile.h"

#include <QDialog>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QFont;

class TFormPrtBoard : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrtBoard(QWidget *parent = nullptr);
    ~TFormPrtBoard() override;

    int PageCount = 0;  // pages of the file, as the runner counted them
    QString FileName;   // the preview file
    QString DocumentName; // the report's name: "텍스트저장" proposes DOC\<name>.TXT

    // Opens the file and shows page 1 (done when the window is shown). False after a
    // message window when the file cannot be read.
    bool openFile();
    void showPage(int n);
    int currentPage() const { return page_; }
    QString pageLabel() const;   // "Page: n / total"
    QString pageText() const;    // the text area's content
    int textPointSize() const;
    void setTextPointSize(int points); // "더작게" 4, "작 게" 6, "보 통" 9, "크게" 12

    // "인쇄": prints every page (a printer chosen in the print dialog).
    void printPages();
    // "텍스트저장": saves every page as a text file (a file chosen in a save dialog).
    void saveAsText();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    struct Ui;
    std::unique_ptr<Ui> ui_;
    PreviewPages pages_;
    int page_ = 0;
    bool opened_ = false;
};

// Every page of a preview file as CP949 text lines (CR LF), pages one after another.
// False with the reason in *error when the file cannot be written or is the scratch file
// the pages are read from.
bool xPrtBoardSaveText(const PreviewPages &pages, const QString &path, QString *error = nullptr);
// Every page drawn on device in font, one preview page per sheet (continued on a further
// sheet when it does not fit). False when painting could not start.
bool xPrtBoardPrint(const PreviewPages &pages, QPagedPaintDevice &device, const QFont &font);

// How the runners show a finished preview. The default creates a TFormPrtBoard, shows it
// modally and frees it; tests install their own. Returns the previous one.
using PrtBoardShower = std::function<void(const QString &fileName, int pageCount)>;
PrtBoardShower xSetPrtBoardShower(PrtBoardShower shower);
void xShowPrtBoard(const QString &fileName, int pageCount, const QString &documentName = QString());
