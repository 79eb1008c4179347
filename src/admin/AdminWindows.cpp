#include "AdminWindows.h"

#include "uDQPass21.h"
#include "uDQServer.h"

namespace {

template <class Window> int showModal(QWidget *parent)
{
    Window window(parent);
    return window.exec();
}

} // namespace

void registerAdminWindows(const AdminWindowRegistrar &registerModal)
{
    registerModal(QStringLiteral("TFormDQPass21"), &showModal<TFormDQPass21>);
    registerModal(QStringLiteral("TFormDQServer"), &showModal<TFormDQServer>);
}
