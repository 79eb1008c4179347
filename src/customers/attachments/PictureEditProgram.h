#pragma once
// The drawing program "편집[F8]" starts on a customer's picture, chosen per PC in the program
// folder's LOG\DQPICTURE.INI: [EDIT] Program (a program path or a name found on the PATH)
// with an optional Arguments list in which "%1" stands for the picture file; without
// Arguments the file is the only argument.
//
// Until one is chosen, the picture windows propose the drawing programs this desktop opens
// pictures with, found as the desktop does: the default applications of mimeapps.list
// ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS and the application folders) and the .desktop files of
// the application folders ($XDG_DATA_HOME/applications, $XDG_DATA_DIRS/*/applications) that
// declare a picture type. Nothing here shows a window.

#include <QList>
#include <QString>
#include <QStringList>

struct PictureEditProgram {
    QString name;     // as the desktop names it (its Korean name first), or the file name
    QString program;  // the executable
    QStringList args; // with "%1" for the picture file
    bool isNull() const { return program.trimmed().isEmpty(); }
    // The arguments for a picture file.
    QStringList argumentsFor(const QString &file) const;

    // The program set in LOG\DQPICTURE.INI; null when none is set.
    static PictureEditProgram configured();
    // Writes the choice to LOG\DQPICTURE.INI. Empty on success, else the Korean reason.
    static QString store(const PictureEditProgram &choice);
    // The installed drawing programs for pictures, each once and only when its executable is
    // found: first the desktop's default applications for PNG, BMP and JPEG pictures, then
    // every other application that declares one of these types, by name. Applications that
    // only show pictures (category "Viewer" without "RasterGraphics" or "2DGraphics"), that
    // are no graphics programs, or that are hidden are left out.
    static QList<PictureEditProgram> installed();
    // A program typed by the user (a path or a name on the PATH, optionally followed by its
    // arguments); null when no such executable is found.
    static PictureEditProgram fromCommand(const QString &command);
};
