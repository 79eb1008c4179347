// dqdata: the set-up tool for data folders.
//
//   dqdata init FOLDER [--templates DIR]   a complete empty data folder
//   dqdata demo FOLDER [--templates DIR] [--seed N] [--persons N] [--companies N]
//                                          the same with made-up customers
//   dqdata dump FOLDER TABLE [--order TAG] a table as CSV (UTF-8) on standard output
//   dqdata demo-if-unset                   a demo folder under the program folder, made the
//                                          server folder, when LOG\DQUSER.INI names none
//
// Report templates (DQPRT#*.TXT) are copied from --templates, else from $DQ_TEMPLATES, else
// from <program folder>/templates when it exists, and then the built-in ones for the prints
// that still have none. Exit code 0 on success, 1 on failure, 2 on
// a usage error.
#include "DataFolderSetup.h"
#include "WinPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

int usage()
{
    QTextStream(stderr) << "usage: dqdata init FOLDER [--templates DIR]\n"
                           "       dqdata demo FOLDER [--templates DIR] [--seed N] [--persons N] [--companies N]\n"
                           "       dqdata dump FOLDER TABLE [--order TAG]\n"
                           "       dqdata demo-if-unset\n";
    return 2;
}

QString templateFolder(const QString &given)
{
    if (!given.isEmpty())
        return given;
    const QString env = qEnvironmentVariable("DQ_TEMPLATES");
    if (!env.isEmpty())
        return env;
    const QString beside = QDir(dq::programFolder()).filePath(QStringLiteral("templates"));
    return QFileInfo(beside).isDir() ? beside : QString();
}

int report(const dq::SetupResult &r, const QString &folder)
{
    QTextStream err(stderr);
    for (const QString &e : r.errors)
        err << "dqdata: " << e << '\n';
    if (!r.ok())
        return 1;
    QTextStream(stdout) << folder << ": " << r.created.size() << " created, " << r.kept.size() << " kept\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();

    // Options "--name value" anywhere after the command.
    QHash<QString, QString> options;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i].startsWith(QLatin1String("--"))) {
            if (i + 1 >= args.size())
                return usage();
            options.insert(args[i].mid(2), args[i + 1]);
            ++i;
        } else {
            positional << args[i];
        }
    }
    auto number = [&](const char *key, int fallback, bool *ok) {
        if (!options.contains(QLatin1String(key)))
            return fallback;
        const int v = options.value(QLatin1String(key)).toInt(ok);
        return *ok && v >= 0 ? v : (*ok = false, fallback);
    };

    if (command == QLatin1String("init") && positional.size() == 1) {
        const QString folder = QDir(positional[0]).absolutePath();
        return report(dq::initDataFolder(folder, templateFolder(options.value(QStringLiteral("templates")))), folder);
    }
    if (command == QLatin1String("demo") && positional.size() == 1) {
        const QString folder = QDir(positional[0]).absolutePath();
        dq::DemoOptions demo;
        bool ok = true;
        demo.seed = quint32(number("seed", int(demo.seed % 0x7fffffff), &ok));
        if (ok)
            demo.persons = number("persons", demo.persons, &ok);
        if (ok)
            demo.companies = number("companies", demo.companies, &ok);
        if (!ok)
            return usage();
        return report(dq::createDemoFolder(folder, demo, templateFolder(options.value(QStringLiteral("templates")))), folder);
    }
    if (command == QLatin1String("dump") && positional.size() == 2) {
        QTextStream out(stdout);
        QString error;
        if (!dq::dumpTable(QDir(positional[0]).absolutePath(), positional[1], options.value(QStringLiteral("order")), out, &error)) {
            out.flush();
            QTextStream(stderr) << "dqdata: " << error << '\n';
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("demo-if-unset") && positional.isEmpty()) {
        dq::SetupResult r;
        QString folder;
        switch (dq::demoIfUnset(dq::programFolder(), &r, &folder)) {
        case dq::DemoIfUnset::AlreadySet:
            QTextStream(stdout) << "server folder already set: " << folder << '\n';
            return 0;
        case dq::DemoIfUnset::Created:
            QTextStream(stdout) << "server folder set to the demo folder " << folder << '\n';
            return 0;
        case dq::DemoIfUnset::Failed:
            return report(r, folder);
        }
    }
    return usage();
}
