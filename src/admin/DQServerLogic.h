#pragma once
// The settings the server window (TFormDQServer) edits, without widgets. Both files are per
// PC, in <program folder>\LOG:
//
//   DQUSER.INI  [SERVER] ServerName    data folder; blank: the program folder
//                        AppName       program title used when AppMode is "1"
//                                      (default here: the application's present title)
//                        AppMode       "1"/"0", default "0"
//                        AutoSaveMode  "1"/"0", default "1" (full commit level)
//                        DispFullMode  "1"/"0", default "1" (main window maximised)
//                        DateShowMode  "1"/"0", default "1" (date in the main caption)
//                        HelpSite      the support site: online help, the remote-support
//                                      page, the about window's link; default none
//   DQCOLOR.INI [COLOR]  ColorMode     "1" no colours, "2" rotating presets, "3" user colour;
//                                      default here "1"
//                        ColorUser     Windows colour value as a decimal integer;
//                                      default here 15461355 (0x00EBEBEB)
//
// The readers of these keys elsewhere (xDataFolder, xAutoSave, xFormColor, the main window)
// have defaults of their own; this window writes every key when it saves.

#include <QString>

#include <array>

struct DQServerSettings {
    QString ServerName;
    QString AppName;
    bool AppMode = false;
    bool AutoSave = true;
    bool DispFull = true;
    bool DateShow = true;
    int ColorMode = 1; // 1, 2 or 3
    quint32 ColorUser = 15461355;
    QString HelpSite;

    bool operator==(const DQServerSettings &) const = default;
};

class DQServerLogic {
public:
    // The caption of the HelpSite box on the first page, and where messages about an unset
    // support site send the user.
    static inline const QString kHelpSiteCaption = QStringLiteral("6. 고객지원 사이트 (도움말, 원격지원 상담)");
    static inline const QString kHelpSitePlace =
        QStringLiteral("{ 환경정보 - 서버지정 - 1.기본설정 }의 \"6. 고객지원 사이트\"");

    // The three sample swatches of the colour page.
    static constexpr std::array<quint32, 3> kSwatches = {0x00FFEFE3, 0x00FFEEEE, 0x00F5BE9E};

    // Reads both files (creating LOG when missing). ServerName trimmed, the program folder
    // (programFolderText) when blank; AppName defaults to appTitle; ColorMode "2" gives 2,
    // "1" (or missing) 1, anything else 3.
    static DQServerSettings load(const QString &appTitle);
    // Writes both files: ServerName as given (a blank value means the program folder to
    // every reader), the modes as "1"/"0", ColorMode "1".."3", ColorUser in decimal.
    // False when a file could not be written; the message text is in *error.
    static bool save(const DQServerSettings &settings, QString *error = nullptr);

    // What a data folder typed into "경로명" is, looked at before it is stored: a folder that
    // is not there, or a file, is never stored (the setting in use stays); a folder holding
    // none of the customer tables (DQM.DBF, DQC.DBF, DQEVENT.DBF) is stored only when the
    // user says so. A blank name is the program folder.
    enum class FolderCheck { Usable, Missing, NotAFolder, NoTables };
    static FolderCheck checkFolder(const QString &serverName);
    // The message for a check other than Usable (for NoTables a question).
    static QString folderCheckText(FolderCheck check, const QString &serverName);

    // The program folder with a trailing separator, as "현재위치로 지정" puts it in the box.
    static QString programFolderText();
    // The folder of a chosen file, with a trailing separator ("네트워크 검색").
    static QString folderOfFile(const QString &file);
};
