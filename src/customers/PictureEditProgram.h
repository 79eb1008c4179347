#pragma once
// The drawing program "편집[F8]" starts on a customer's picture. The choice is per PC:
// LOG\DQPICTURE.INI [EDIT] Program (a program path or name) with optional Arguments, where
// "%1" stands for the picture file; without Arguments the file is the only argument.
// Until a program is chosen, the picture windows propose the drawing programs this desktop
// opens pictures with (its MIME handlers for bitmaps and PNG files), the user's default first.

#include <QList>
#include <QString>
#include <QStringList>

struct PictureEditProgram {
    QString name;      // as the desktop names it, or the file name
    QString program;   // the executable, found on this PC
    QStringList args;  // with "%1" for the picture file
    bool isNull() const { return program.isEmpty(); }
    // The arguments for a picture file.
    QStringList argumentsFor(const QString &file) const;

    // The program set in LOG\DQPICTURE.INI; null when none is set.
    static PictureEditProgram configured();
    // Writes the choice to LOG\DQPICTURE.INI; false with the Korean reason when it could not.
    static bool store(const PictureEditProgram &choice, QString *error = nullptr);
    // Installed drawing programs for pictures, each once: the desktop's defaults for
    // image/bmp and image/png first, then every other application that declares one of these
    // types and is not a mere viewer. Only programs whose executable exists are listed.
    static QList<PictureEditProgram> installed();
    // A program picked as a file (or typed name): null when it cannot be run.
    static PictureEditProgram fromExecutable(const QString &path);
};
