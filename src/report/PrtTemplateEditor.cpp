/*
 * Opens a template in an external program or, failing that, in a modal editor of its own. A
 * replaceable starter function, held in one static, is consulted first: when set, it bypasses both
 * the check for an installed program and the real launch.
 */
#include "PrtTemplateEditor.h"

#include "PrtPrintSettings.h"
#include "TFormPrtTemplateEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
PrtProcessStarter &starter()
{
    static PrtProcessStarter s;
    return s;
}

bool installed(const QString &program)
{
    const QFileInfo file(program);
    // An absolute path is tested directly; a bare name such as notepad.exe is searched for on the
    // PATH.
    if (file.isAbsolute())
        return file.isFile() && file.isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}
} // namespace

PrtProcessStarter xSetPrtProcessStarter(PrtProcessStarter s)
{
    // A moved-from std::function has an unspecified value, so the new starter must be assigned
    // straight after.
    PrtProcessStarter old = std::move(starter());
    starter() = std::move(s);
    return old;
}

bool xPrtOpenTemplateEditor(const QString &path)
{
    const QString program = PrtPrintSettings::editorProgram();
    if (!starter() && !installed(program)) {
        // No editor to start (a desktop without its file opener): the program's own.
        QWidget *parent = QApplication::activeModalWidget();
        if (!parent)
            parent = QApplication::activeWindow();
        TFormPrtTemplateEdit editor(parent);
        if (!editor.open(path))
            return false;
        editor.exec();
        return true;
    }
    const QStringList args{QDir::toNativeSeparators(path)};
    const bool started = starter() ? starter()(program, args) : QProcess::startDetached(program, args);
    if (!started)
        xMessage(QStringLiteral("출력양식을 편집할 프로그램을 실행할 수 없습니다: ") + program);
    return started;
}
