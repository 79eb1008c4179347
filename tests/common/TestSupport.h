#pragma once
// Small fixtures shared by the test programs.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class QTableView;

namespace dqtest {

// A fresh temporary folder that also serves as the program folder while it lives,
// so every settings file a test writes stays inside it.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const;                       // with no trailing slash
    QString file(const QString &relative) const; // path() + "/" + relative
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString previousProgramFolder_;
};

// Where a test may leave files for people to look at (screenshots, PDFs).
QString buildOutputFolder();

// Whether nobody holds the byte at offset of the file open as fd: one try of an exclusive
// lock through that descriptor (the test's own, so no probe of the engine sees it), let go
// again when had.
bool byteLockFree(int fd, int64_t offset);

// Whether the folder's file system finds names whatever their letter case (an SMB share).
bool folderIgnoresCase(const QString &folder);

// Types text into w as a user does: Latin keys one by one, Korean (anything beyond ASCII) as
// the input method's committed text.
void typeText(QWidget *w, const QString &text);
// Right-clicks a row of the grid (the first when it has none) and returns the texts of the
// pop-up menu's visible items, closing it again; empty when no menu came up.
QStringList gridMenuTexts(QTableView *grid);
// Lets the event queue run until condition is true or ms have passed; the final value.
bool waitFor(const std::function<bool()> &condition, int ms = 20000);

// DQSTRING.INI text of a logged-in user as the login writes it: "[PASS]" and every right
// ("ADD", "REP", "DEL", "PRT", "SUP", "COS") as "Y", but those that changes ("DEL=N\r\n" ...)
// sets itself, which follow.
QByteArray loginRights(const QByteArray &changes = {});

} // namespace dqtest
