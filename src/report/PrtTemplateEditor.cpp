#include "PrtTemplateEditor.h"

#include "PrtPrintSettings.h"
#include "xModule.h"

#include <QDir>
#include <QProcess>

namespace {
PrtProcessStarter &starter()
{
    static PrtProcessStarter s;
    return s;
}
} // namespace

PrtProcessStarter xSetPrtProcessStarter(PrtProcessStarter s)
{
    PrtProcessStarter old = std::move(starter());
    starter() = std::move(s);
    return old;
}

bool xPrtOpenTemplateEditor(const QString &path)
{
    const QString program = PrtPrintSettings::editorProgram();
    const QStringList args{QDir::toNativeSeparators(path)};
    const bool started = starter() ? starter()(program, args) : QProcess::startDetached(program, args);
    if (!started)
        xMessage(QStringLiteral("출력양식을 편집할 프로그램을 실행할 수 없습니다: ") + program);
    return started;
}
