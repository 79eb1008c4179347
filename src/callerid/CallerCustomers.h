#pragma once
// What the caller-ID program reads and writes of a customer outside the call log: the memo
// file shown in the engine's memo editor and the test that a customer still exists (before
// a call is copied to it).

#include <QString>

class CallerCustomers {
public:
    // <data folder>/MEMO/DQC-<code>.TXT for kind "C", else MEMO/DQM-<code>.TXT, the code
    // trimmed. Empty (no memo) for a blank code and for a code holding anything but
    // letters, digits and blanks, so that an unknown caller never shares "DQM-.TXT" and no
    // code reaches outside the MEMO folder.
    static QString memoFile(const QString &dataFolder, const QString &code, const QString &kind);
    // The memo's text (lines joined by "\n"); empty when there is no file.
    static QString loadMemo(const QString &fileName);

    // One memo editor's file and what the file held when the editor loaded it (or last stored
    // it): what its save is measured against, so that lines another PC added meanwhile (a memo
    // received from the app server) are not wiped.
    struct MemoEdit {
        QString file, shown;
        // The text of fileName, remembered as loaded.
        QString load(const QString &fileName);
        // Writes the text's lines (CP949, CR LF) to fileName; an empty text leaves an empty
        // file; the MEMO folder is created. Lines added on top of the file since it was loaded
        // stay above the text (MemoFileSave). True when stored; *show: the memo as stored.
        // False after a message: without the right to change customers, when the file was
        // changed otherwise meanwhile (nothing written; *show: the memo as stored with the
        // lines the user typed, and the next save stores it), or when the text cannot be
        // written in CP949 or the file not written (the old file stays; *show: text).
        // A file this editor did not load is measured against its text now.
        bool save(const QString &text, const QString &fileName, QString *show);
    };
    // Where editing starts (MEMGO): with firstLine a blank line is put before a first line
    // that is not blank and the caret goes to the start; otherwise a blank line is added at
    // the end and the caret goes there. *caret: the caret's character position.
    static QString startEditing(const QString &text, bool firstLine, int *caret);

    // What the memo editor does when a row is selected, by the user or by a call. Without a
    // change waiting it follows the row: the row's customer's memo is loaded (Load), or the
    // editor is emptied for a row without customer (Empty). A change waiting stays with the
    // customer it was typed for (Keep), and while another row is selected the label says
    // whose memo it is and where the save goes. Codes compare trimmed, with their kind.
    enum class MemoStep { Load, Empty, Keep };
    struct MemoFollow {
        MemoStep step = MemoStep::Empty;
        QString label; // LabelMemoName
    };
    struct MemoOwner {
        QString code, kind, name;
    };
    static MemoFollow followRow(const MemoOwner &editing, bool changed, const MemoOwner &row);
    static bool sameCustomer(const MemoOwner &a, const MemoOwner &b);
    // Added to the name while the memo of another customer than the selected row's waits.
    static inline const QString kPendingNote = QStringLiteral("  [편집중: 저장하면 이 고객의 메모에 기록됩니다]");

    // The customer exists: DQC.DBF for kind "C", else DQM.DBF, sought on its tag DQM05 with
    // the code right-aligned to 10 characters. A blank code or a table that cannot be
    // opened exists nowhere.
    static bool exists(const QString &dataFolder, const QString &code, const QString &kind);
};
