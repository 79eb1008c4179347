// The stacking tests run on an X server with a window manager: run_under_x.sh starts both and
// runs this program with QT_QPA_PLATFORM=xcb. Run by itself it needs a DISPLAY of that kind.
// Qt's own texts are Korean as in the programs.
#include "QtTranslation.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    dq::preferKoreanDates();
    QApplication app(argc, argv);
    dq::installQtKoreanTranslation(&app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
