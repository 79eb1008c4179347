/*
 * Holds the main window's menus, tool bar, icon names and long-lived window names as constant
 * tables, with no behaviour of its own. The tables are joined by plain strings: a menu item names
 * its tool button, a tool button repeats the item's handler name, and the icon table is keyed by
 * the item name. A window target is likewise a string, to be matched with the names under which
 * registerDQRunWindows registers windows. The compiler checks none of these links, so a renamed
 * string has to be changed in every table that uses it.
 */
#include "MainMenuTable.h"

#include <QHash>

namespace mainmenu {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference and pointers into it. Building it inside the function also keeps it independent of the
// initialization order of other static objects.
const QList<Menu> &menus()
{
    using A = Action;
    using R = Right;
    // Fields are positional: item name, caption, tool button, handler, action, target, then
    // optionally the right and a flag. An item that sets the flag must therefore spell out R::None
    // first. ShowWindow and ModalWindow carry a target, such as "FormDMMake" or "TFormDQCalendar";
    // StartCaller, Remote, About and Exit leave it empty. Handler names can't be derived from item
    // names: MenuSGMain has MenuSMain1Click and MenuETax has MenuDQETaxClick. The spelling
    // "MemuDQSYnc" is also the key in iconName, so both must change together.
    static const QList<Menu> table = {
        {"PriMenu", QStringLiteral("개인관리(&V)  "), {
             {"MenuPriMain", QStringLiteral("&1. 개인자료  고 객 관 리"), "SpeedButtonPri", "MenuPriMainClick", A::ShowWindow, "FormPriMain"},
             {"MenuPriRep", QStringLiteral("&2. 개인자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송"), "", "MenuPriRepClick", A::ShowWindow, "FormPriRep"},
             {"MenuDMMake", QStringLiteral("&3. 개인자료 기 념 일 현 황"), "", "MenuDMMakeClick", A::ShowWindow, "FormDMMake"},
             {"MemuDQSYnc", QStringLiteral("&4. 앱서버 연동작업 - 스마트폰에서 고객자료를 조회할 수 있습니다"), "", "MemuDQSYncClick", A::ShowWindow, "FormDQSync", R::None, true},
         }},
        {"CorpMenu", QStringLiteral("업체관리(&W)   "), {
             {"MenuCorpMain", QStringLiteral("&1. 업체자료  고 객 관 리"), "SpeedButtonCorp", "MenuCorpMainClick", A::ShowWindow, "FormCorpMain"},
             {"MenuCorpRep", QStringLiteral("&2. 업체자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송"), "", "MenuCorpRepClick", A::ShowWindow, "FormCorpRep"},
             {"MenuDQGJ", QStringLiteral("&3. 견적서(見積書)  문서관리 "), "", "MenuDQGJClick", A::ShowWindow, "FormDQGJMain", R::None, true},
             {"MenuDQTax", QStringLiteral("&4. 세금계산서/거래명세서 (전자세금계산서 지원)"), "", "MenuDQTaxClick", A::ShowWindow, "FormDQTaxMain"},
         }},
        {"YearMenu", QStringLiteral("일정/금전관리(&X)    "), {
             {"MenuYearMain", QStringLiteral("&1. 일정계획관리 (Schedule)"), "SpeedButtonYear", "MenuYearMainClick", A::ShowWindow, "FormYearMain"},
             {"MenuYearData", QStringLiteral("&2. 연중행사 (국경일,기념일)"), "", "MenuYearDataClick", A::ShowWindow, "FormYearData"},
             {"MenuCoinMain", QStringLiteral("&3. 금 전 관 리 (Coin)"), "SpeedButtonCoin", "MenuCoinMainClick", A::ShowWindow, "FormCoinMain", R::Money, true},
             {"MenuBankMain", QStringLiteral("&4. 예 금 관 리 (Bank)"), "", "MenuBankMainClick", A::ShowWindow, "FormBankMain", R::Money},
             {"MenuLentMain", QStringLiteral("&5. 대 출 관 리 (Lent) "), "", "MenuLentMainClick", A::ShowWindow, "FormLentMain", R::Money},
             {"MenuCardMain", QStringLiteral("&6. 카 드 관 리 (Card) "), "", "MenuCardMainClick", A::ShowWindow, "FormCardMain", R::Money},
             {"MenuSGMain", QStringLiteral("&x. 구버전 세금계산서/거래명세서 (다음버전에서 삭제)"), "", "MenuSMain1Click", A::ShowWindow, "FormSGMain", R::None, true},
         }},
        {"CoinMenu", QStringLiteral("부가서비스(&Y)     "), {
             {"MenuPostCode", QStringLiteral("&1. 전국우편번호관리 (PostCode)"), "", "MenuPostCodeClick", A::ModalWindow, "TFormPostMain"},
             {"MenuZipMain", QStringLiteral("&2. 전국도로명주소관리 (ZipCode)"), "", "MenuZipMainClick", A::ModalWindow, "TFormZipMain"},
             {"MenuDQCaller", QStringLiteral("&3. 발신자정보표시 (Caller ID)"), "SpeedButtonDQCaller", "MenuDQCallerClick", A::StartCaller, "", R::None, true},
             {"MenuDQArreo", QStringLiteral("&4. 휴대폰 문자메세지(SMS) 발송"), "SpeedButtonDQArreo", "MenuDQArreoClick", A::ModalWindow, "TxSMS"},
             {"MenuDQSureHelp", QStringLiteral("&5. 문자메시지 회원가입 및 이용안내"), "", "MenuDQSureHelpClick", A::ModalWindow, "TFormDQSmsHelp"},
             {"MenuETax", QStringLiteral("&6. 전자세금계산서 회원가입 및 이용안내"), "", "MenuDQETaxClick", A::ModalWindow, "TFormDQTaxBaro"},
             {"MenuRemote", QStringLiteral("&7. 고객지원실 원격접속 상담 A/S 요청"), "", "MenuRemoteClick", A::Remote, "", R::None, true},
             {"MenuMailSend", QStringLiteral("&8. 이메일(e-Mail) 보내기"), "SpeedButtonMailSend", "MenuMailSendClick", A::ModalWindow, "TFormDQMailSend", R::None, true},
             {"MenuDQFront", QStringLiteral("&9. 상담관리 (Sales Information)"), "SpeedButtonFront", "MenuDQFrontClick", A::ShowWindow, "FormDQFront"},
             {"MenuMyIP", QStringLiteral("&a. 내 컴퓨터 IP  알림이 서비스"), "", "MenuMyIPClick", A::ShowWindow, "FormDQMyIP", R::None, true},
         }},
        {"SetMenu", QStringLiteral("환경정보(&Z)    "), {
             {"MenuLogo", QStringLiteral("제작자 정보 (&About)"), "SpeedButton6", "MenuLogoClick", A::About, ""},
             {"MenuCalendar", QStringLiteral("달력보기 (Calen&Dar)"), "", "MenuCalendarClick", A::ModalWindow, "TFormDQCalendar", R::None, true},
             {"MenuPassword", QStringLiteral("사용자 등록 (ID/&Password)"), "", "MenuPasswordClick", A::ModalWindow, "TFormDQPass21", R::Supervisor, true},
             {"MenuServer", QStringLiteral("서버지정 (Ser&ver)"), "", "MenuServerClick", A::ModalWindow, "TFormDQServer", R::Supervisor},
             {"MenuSysTem", QStringLiteral("시스템점검/모든자료삭제 (Sys&Tem)"), "", "MenuSysTemClick", A::ModalWindow, "TFormDQSystem", R::Supervisor},
             {"MenuBackDiskette", QStringLiteral("자료를 외부로 압축보관(백업)하기"), "", "MenuBackDisketteClick", A::ModalWindow, "TFormDQBackDisk", R::Supervisor, true},
             {"MenuBackHard", QStringLiteral("압축보관자료를 가져와서 복구하기"), "", "MenuBackHardClick", A::ModalWindow, "TFormDQBackHard", R::Supervisor},
             {"MenuExit", QStringLiteral("작 업 종 료     (E&xit)"), "SpeedButtonExit", "MenuExitClick", A::Exit, "", R::None, true},
         }},
    };
    return table;
}

// A button carries neither an action nor a right; both are found through the menu item with the
// same handler. For example, SpeedButtonCoin gives MenuCoinMainClick, whose item opens
// FormCoinMain and asks for R::Money.
const QList<ToolButton> &toolButtons()
{
    // The list order is the bar's own and differs from the menus: Coin stands before Year here.
    // SpeedButton2 has a null caption and handler and no menu item names it, so code walking the
    // list must cope with an entry that leads nowhere.
    static const QList<ToolButton> bar = {
        {"SpeedButtonPri", QStringLiteral("개인자료"), "MenuPriMainClick"},
        {"SpeedButtonCorp", QStringLiteral("업체자료"), "MenuCorpMainClick"},
        {"SpeedButtonCoin", QStringLiteral("금전관리"), "MenuCoinMainClick"},
        {"SpeedButtonYear", QStringLiteral("일정계획"), "MenuYearMainClick"},
        {"SpeedButtonFront", QStringLiteral("상담관리"), "MenuDQFrontClick"},
        {"SpeedButtonDQCaller", QStringLiteral("발신자표시"), "MenuDQCallerClick"},
        {"SpeedButtonDQArreo", QStringLiteral("문자메시지"), "MenuDQArreoClick"},
        {"SpeedButtonMailSend", QStringLiteral("e-메일전송"), "MenuMailSendClick"},
        {"SpeedButton2", QString(), QString()},
        {"SpeedButton6", QStringLiteral("기술지원"), "MenuLogoClick"},
        {"SpeedButtonExit", QStringLiteral("작업종료"), "MenuExitClick"},
    };
    return bar;
}

// The key is the menu item's name, matched with regard to case, not the tool button's:
// "MenuPriMain" gives "x-office-address-book", while "SpeedButtonPri" finds nothing. To get a
// button's icon, go first to the menu item that names the button.
QString iconName(const QString &itemName)
{
    // Names every freedesktop theme uses; Tango, installed with the program, has them all.
    static const QHash<QString, QString> icons = {
        {"MenuPriMain", "x-office-address-book"},
        {"MenuPriRep", "x-office-spreadsheet"},
        {"MenuDMMake", "emblem-favorite"},
        {"MemuDQSYnc", "view-refresh"},
        {"MenuCorpMain", "system-users"},
        {"MenuCorpRep", "x-office-spreadsheet"},
        {"MenuDQGJ", "x-office-document"},
        {"MenuDQTax", "x-office-document-template"},
        {"MenuYearMain", "x-office-calendar"},
        {"MenuYearData", "appointment-new"},
        {"MenuCoinMain", "accessories-calculator"},
        {"MenuBankMain", "drive-harddisk"},
        {"MenuLentMain", "document-properties"},
        {"MenuCardMain", "contact-new"},
        {"MenuSGMain", "document-open"},
        {"MenuPostCode", "mail-forward"},
        {"MenuZipMain", "go-home"},
        {"MenuDQCaller", "dialog-information"},
        {"MenuDQArreo", "mail-message-new"},
        {"MenuDQSureHelp", "help-browser"},
        {"MenuETax", "help-browser"},
        {"MenuRemote", "preferences-desktop-remote-desktop"},
        {"MenuMailSend", "internet-mail"},
        {"MenuDQFront", "internet-group-chat"},
        {"MenuMyIP", "network-wired"},
        {"MenuLogo", "help-browser"},
        {"MenuCalendar", "office-calendar"},
        {"MenuPassword", "system-lock-screen"},
        {"MenuServer", "network-server"},
        {"MenuSysTem", "utilities-system-monitor"},
        {"MenuBackDiskette", "media-floppy"},
        {"MenuBackHard", "document-save-as"},
        {"MenuExit", "system-log-out"},
    };
    // An unknown name gives a null string and adds nothing to the table, so a new menu item
    // without an entry above simply has no icon name.
    return icons.value(itemName);
}

// Contains the target of every ShowWindow item in menus(), plus windows that no menu item opens
// under that name. A new ShowWindow item needs its target added here to keep that relation.
const QStringList &longLivedWindows()
{
    // These names have no leading "T", unlike the modal targets: "FormDQMailSend" and
    // "FormDQTaxBaro" are here, while the menu items use "TFormDQMailSend" and "TFormDQTaxBaro".
    // An exact comparison therefore finds no modal target of the menu in this list.
    static const QStringList names = {
        "FormPriRep", "FormPriMain", "FormCoinMain", "FormCorpRep", "FormCorpMain", "FormBankMain",
        "FormLentMain", "FormCardMain", "FormYearData", "FormYearMain", "FormDQFront", "FormSGMain",
        "FormDQTaxMain", "FormDMMake", "FormDQMailSend", "FormDQMyIP", "FormDQImage",
        "FormDQSmsNamooCall", "FormDQSmsSuremCall", "FormDQTaxPri", "FormDQGJMain",
        "FormDQSmsMSoftCall", "FormDQSmsMunjane", "FormDQMemoScan", "FormDQTaxBaro", "FormDQSync",
        "FormDQSyncData",
    };
    return names;
}

} // namespace mainmenu
