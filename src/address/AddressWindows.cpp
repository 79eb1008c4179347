/*
 * Registers two factories by class name; each builds its window on the stack, runs it modally and
 * returns the result of exec().
 */
#include "AddressWindows.h"

#include "ZipSeekLogic.h"
#include "uPostMain.h"
#include "uZipMain.h"
#include "xModule.h"

namespace {

int showPostMain(QWidget *parent)
{
    TFormPostMain window(parent);
    return window.exec();
}

int showZipMain(QWidget *parent)
{
    // Checked before the window is built, so a missing road table ends in a message alone.
    if (!dq::ZipSeekLogic::roadTableInstalled()) {
        xMessage(dq::ZipSeekLogic::roadTableMissingText());
        return QDialog::Rejected;
    }
    TFormZipMain window(parent);
    return window.exec();
}

} // namespace

void registerAddressWindows(const AddressWindowRegistrar &registerModal)
{
    registerModal(QStringLiteral("TFormPostMain"), &showPostMain);
    registerModal(QStringLiteral("TFormZipMain"), &showZipMain);
}
