// What the programs take from the desktop: Qt's own texts in Korean and the pictures of an
// icon theme.
#include "QtTranslation.h"
#include "ThemeIcons.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

TEST(QtKorean, QtsOwnDialogTextsComeInKoreanOnceLoaded)
{
    ASSERT_TRUE(dq::installQtKoreanTranslation(qApp)) << "no Qt catalogue in " << dq::qtTranslationsFolder().toStdString();
    EXPECT_TRUE(dq::installQtKoreanTranslation(qApp)) << "a second call is harmless";
    // The translators are found by object name among the application's children; one of each shows
    // that the second call above added no duplicate.
    EXPECT_EQ(qApp->findChildren<QTranslator *>(QStringLiteral("QtKorean")).size(), 1);
    EXPECT_EQ(qApp->findChildren<QTranslator *>(QStringLiteral("QtKoreanSupplement")).size(), 1);
    struct Case {
        const char *context, *english, *korean;
    };
    // The file, colour and print dialogs and the standard buttons.
    const Case cases[] = {
        {"QPlatformTheme", "Cancel", "취소"},
        {"QFileDialog", "Look in:", "다음에서 찾기:"},
        {"QColorDialog", "&Red:", "빨강(&R):"},
        {"QAbstractFileIconProvider", "Folder", "폴더"}, // from the supplement
    };
    // translate() hands back the English source when no installed translator knows the text, so a
    // missing entry fails here as English against Korean.
    for (const Case &c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.english), QString::fromUtf8(c.korean)) << c.english;
    // The same lookup through a real widget: the box fetches its standard button texts itself, so
    // the translators have to be installed by now.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("취소"));
}

TEST(ThemeIcons, NamedPicturesComeFromAThemeAndUnknownOnesFromTheStyle)
{
    // Comes before the lookups because they search whichever icon theme is current.
    dq::prepareIconTheme();
    EXPECT_TRUE(QIcon::hasThemeIcon(QStringLiteral("x-office-address-book")));
    const QIcon known = dq::themeIcon(QStringLiteral("x-office-address-book"));
    // Rendering a pixmap goes further than the name lookup: the picture itself must load.
    EXPECT_FALSE(known.pixmap(22, 22).isNull());
    const QIcon unknown = dq::themeIcon(QStringLiteral("no-such-picture-anywhere"), QStyle::SP_DialogCloseButton);
    EXPECT_FALSE(unknown.isNull());
    // Compared as images because QImage equality looks at the pixels, while QIcon and QPixmap
    // offer no such comparison.
    EXPECT_EQ(unknown.pixmap(16, 16).toImage(),
              QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton).pixmap(16, 16).toImage());
}
