#pragma once
// What the main window takes from the settings at start and after the server, system-check,
// backup and restore actions: title, caption, window state and the company relabelling.

#include <QDate>
#include <QString>

struct StartupSettings {
    QString title;          // application title
    QString caption;        // main window caption
    bool fullScreen = true; // start maximised
    bool corpRelabel = false;
    QString corpWord;       // the word that replaces "업체" when corpRelabel

    // Reads <program folder>\LOG\DQUSER.INI [SERVER] and CORPMAIN.INI [SET]; creates LOG.
    static StartupSettings read(const QString &programFolder, const QString &userName, const QDate &today);
};

// Captions of the company module after relabelling with word W.
struct CorpCaptions {
    QString toolButton, menu, menuMain, menuRep, formMain, formRep;
    static CorpCaptions forWord(const QString &w);
};
