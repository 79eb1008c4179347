#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace dq {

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
    return QCoreApplication::installTranslator(translator);
}

} // namespace dq
