#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace dq {

namespace {

// Texts of Qt's dialogs that its Korean catalogue lacks (the kinds a file dialog shows).
class QtKoreanSupplement : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        struct Text {
            const char *context, *english, *korean;
        };
        static const Text texts[] = {
            {"QAbstractFileIconProvider", "Folder", "폴더"},
            {"QAbstractFileIconProvider", "File Folder", "파일 폴더"},
            {"QAbstractFileIconProvider", "Drive", "드라이브"},
            {"QAbstractFileIconProvider", "File", "파일"},
            {"QAbstractFileIconProvider", "%1 File", "%1 파일"},
            {"QAbstractFileIconProvider", "Alias", "바로 가기"},
            {"QAbstractFileIconProvider", "Shortcut", "바로 가기"},
            {"QAbstractFileIconProvider", "Unknown", "알 수 없음"},
        };
        if (!context || !sourceText)
            return QString();
        for (const Text &t : texts)
            if (qstrcmp(context, t.context) == 0 && qstrcmp(sourceText, t.english) == 0)
                return QString::fromUtf8(t.korean);
        return QString();
    }
};

} // namespace

void preferKoreanDates()
{
    // Qt writes dates of the system's settings (a file dialog's "modified" column) by LC_TIME,
    // then LANG; LC_ALL stands over both.
    if (qEnvironmentVariableIsEmpty("LC_ALL") && !qEnvironmentVariable("LC_TIME").startsWith(QLatin1String("ko")))
        qputenv("LC_TIME", QByteArrayLiteral("ko_KR.UTF-8"));
}

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool installQtKoreanTranslation(QCoreApplication *app)
{
    if (!app)
        return false;
    if (app->findChild<QTranslator *>(QStringLiteral("QtKorean")))
        return true;
    auto *translator = new QTranslator(app);
    translator->setObjectName(QStringLiteral("QtKorean"));
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    const QString folder = qtTranslationsFolder();
    // "qt_ko" is a small catalogue that names the module catalogues; "qtbase_ko" alone holds
    // the dialogs and buttons when the other one is missing.
    if (!translator->load(korean, QStringLiteral("qt"), QStringLiteral("_"), folder)
        && !translator->load(korean, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    if (!QCoreApplication::installTranslator(translator))
        return false;
    // Installed last, it is asked first: it answers only the texts the catalogue lacks.
    auto *supplement = new QtKoreanSupplement(app);
    supplement->setObjectName(QStringLiteral("QtKoreanSupplement"));
    QCoreApplication::installTranslator(supplement);
    return true;
}

} // namespace dq
