#pragma once
// A customer's memo file stored from an editor that loaded it a while ago: the memo window, the
// record windows' memo boxes, the caller-ID program's memo panes.
//
// Other writers change the file while an editor is open: a memo received from the app server
// puts its line on top of it (from any PC), and another editor stores its own text. A save keeps
// the lines added on top since the load above the user's text. Any other change made meanwhile
// refuses the save; the editor then shows the file as stored together with the lines the user
// typed, so that nothing typed is lost and the next save stores what the user sees.

#include <QString>
#include <QStringList>

#include <optional>

class MemoFileSave {
public:
    // The memo to store when the file, loaded as shown, holds now: edited when the file is
    // unchanged; the lines added on top of it meanwhile (one may have replaced a blank first
    // line) above edited; nothing when it was changed otherwise.
    static std::optional<QString> overLinesAddedMeanwhile(const QString &shown, const QString &now, const QString &edited);

    // The lines the user typed over shown: those of edited between the lines the two texts
    // begin and end with alike, without blank lines around them. *atTop: they begin the text.
    static QStringList typedLines(const QString &shown, const QString &edited, bool *atTop = nullptr);

    // The file as it holds now with the lines the user typed over shown: on top when typed at
    // the top, else below. What an editor refused over another change shows, and what a
    // record window's save stores then.
    static QString withTypedLines(const QString &shown, const QString &now, const QString &edited);

    // A text as the memo file holds it once written and read back: line breaks as "\n", no
    // line break at the end.
    static QString asStored(const QString &text);

    enum class Result { Saved, ChangedElsewhere, Failed };
    struct Outcome {
        Result result = Result::Failed;
        // What the editor shows now: Saved, the memo as stored; ChangedElsewhere, the file as
        // stored with the lines the user typed (on top when typed at the top, else below);
        // Failed, the user's text as it was.
        QString text;
        // The file's text the editor's next save is measured against (its new "shown"):
        // Saved and ChangedElsewhere, the file as stored now; Failed, shown as it was.
        QString shown;
        // ChangedElsewhere: kChangedElsewhereText; Failed: why (Korean).
        QString message;
    };
    // Stores edited in the memo file at path, which held shown when the editor loaded it (or
    // last stored it). An empty memo empties the file; the MEMO folder is made when missing.
    // The file is held (MemoFileHold) from its look until its write; held by another writer
    // for the whole lock time-out, the save fails (kMemoBusyText). Nothing is written but on
    // Saved.
    static Outcome save(const QString &path, const QString &shown, const QString &edited);

    static const QString kChangedElsewhereText;
};
