// dqdata: the set-up tool for data folders.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "usage: dqdata <command> [folder]\n";
    return 2;
}
