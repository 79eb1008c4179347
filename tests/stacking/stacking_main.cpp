// The stacking tests run on an X server with a window manager: run_under_x.sh starts both and
// runs this program with QT_QPA_PLATFORM=xcb. Run by itself it needs a DISPLAY of that kind.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
