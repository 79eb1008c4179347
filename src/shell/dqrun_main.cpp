// DQRUN: the main program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("개인정보"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("개인정보"));
    window.resize(1022, 640);
    window.show();
    return app.exec();
}
