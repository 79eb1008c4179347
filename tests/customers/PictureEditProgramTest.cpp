// The drawing programs the picture windows propose: the desktop's defaults for pictures
// first, then every other drawing program that declares a picture type; viewers, hidden
// entries and programs that are not installed are never offered. The choice goes to and
// comes back from LOG\DQPICTURE.INI with its arguments.
#include "FakeDesktop.h"
#include "TestSupport.h"

#include "IniFile.h"
#include "customers/attachments/PictureEditProgram.h"
#include "xModule.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

QStringList names(const QList<PictureEditProgram> &list)
{
    QStringList out;
    for (const PictureEditProgram &p : list)
        out << p.name;
    return out;
}

TEST(PictureEditProgram, ProposesTheDesktopsDrawingProgramsDefaultFirst)
{
    dqtest::FakeDesktop desk;
    const QString paint = desk.program("paint"), draw = desk.program("draw"), look = desk.program("look");
    desk.application("paint.desktop", QString("Name=Paint\nName[ko]=그림판\nExec=%1 --new %F\n"
                                              "MimeType=image/png;image/bmp;\nCategories=Graphics;RasterGraphics;\n").arg(paint));
    desk.application("draw.desktop", QString("Name=Draw\nExec=%1\nMimeType=image/jpeg;\nCategories=Graphics;2DGraphics;\n").arg(draw));
    // Not offered: a viewer, a hidden entry, one not installed, no graphics program, no picture type.
    desk.application("look.desktop", QString("Name=Look\nExec=%1 %f\nMimeType=image/png;\nCategories=Graphics;Viewer;\n").arg(look));
    desk.application("hidden.desktop", QString("Name=Hidden\nExec=%1 %f\nNoDisplay=true\nMimeType=image/png;\n"
                                               "Categories=Graphics;RasterGraphics;\n").arg(draw));
    desk.application("gone.desktop", "Name=Gone\nExec=/nowhere/gone %f\nMimeType=image/png;\nCategories=Graphics;RasterGraphics;\n");
    desk.application("office.desktop", QString("Name=Office\nExec=%1 %U\nMimeType=image/png;\nCategories=Office;\n").arg(look));
    desk.application("text.desktop", QString("Name=Text\nExec=%1 %f\nMimeType=text/plain;\nCategories=Graphics;RasterGraphics;\n").arg(look));

    // Without a default the programs come by name.
    EXPECT_EQ(names(PictureEditProgram::installed()), QStringList({"Draw", "그림판"}));

    // The user's default for PNG pictures comes first; the user's own entry of the same id
    // hides the system's.
    desk.defaults("image/png=draw.desktop;look.desktop;\n");
    desk.application("draw.desktop", QString("Name=My Draw\nExec=%1 --edit %u\nMimeType=image/png;\n"
                                             "Categories=Graphics;RasterGraphics;\n").arg(draw), true);
    const QList<PictureEditProgram> found = PictureEditProgram::installed();
    ASSERT_EQ(names(found), QStringList({"My Draw", "그림판"}));
    EXPECT_EQ(found[0].program, draw);
    EXPECT_EQ(found[0].argumentsFor("/tmp/a b.bmp"), QStringList({"--edit", "/tmp/a b.bmp"}));
    EXPECT_EQ(found[1].argumentsFor("/tmp/p.bmp"), QStringList({"--new", "/tmp/p.bmp"})) << "the file once for %F";

    // An empty desktop offers nothing.
    dqtest::FakeDesktop empty;
    EXPECT_TRUE(PictureEditProgram::installed().isEmpty());
}

TEST(PictureEditProgram, TheChoiceIsStoredAndReadBackWithItsArguments)
{
    dqtest::TempProgramFolder folder;
    EXPECT_TRUE(PictureEditProgram::configured().isNull()) << "nothing set on a new PC";

    dqtest::FakeDesktop desk;
    const QString paint = desk.write("bin/my paint", "#!/bin/sh\n", true);
    struct Case {
        QString command;
        QString program;
        QStringList args; // for the file "/p/x.bmp"
    } cases[] = {
        {"\"" + paint + "\"", paint, {"/p/x.bmp"}},
        {"\"" + paint + "\" --mode \"two words\" --file=%1", paint, {"--mode", "two words", "--file=/p/x.bmp"}},
        {"sh -c true", QStandardPaths::findExecutable("sh"), {"-c", "true", "/p/x.bmp"}},
    };
    for (const Case &c : cases) {
        const PictureEditProgram typed = PictureEditProgram::fromCommand(c.command);
        ASSERT_FALSE(typed.isNull()) << c.command.toStdString();
        EXPECT_EQ(typed.program, c.program);
        EXPECT_EQ(typed.argumentsFor("/p/x.bmp"), c.args) << c.command.toStdString();
        ASSERT_EQ(PictureEditProgram::store(typed), QString());
        const PictureEditProgram back = PictureEditProgram::configured();
        EXPECT_EQ(back.program, c.program);
        EXPECT_EQ(back.argumentsFor("/p/x.bmp"), c.args) << "read back: " << c.command.toStdString();
    }
    EXPECT_TRUE(PictureEditProgram::fromCommand("/nowhere/paint").isNull());
    EXPECT_TRUE(PictureEditProgram::fromCommand("   ").isNull());
    EXPECT_TRUE(PictureEditProgram::fromCommand(desk.write("plain.txt", "x")).isNull()) << "not executable";

    // A program set by hand without arguments gets the picture as its only argument.
    dq::IniFile(xProgramLogPath("DQPICTURE.INI")).writeStrings({{"EDIT", "Program", "mspaint"}, {"EDIT", "Arguments", ""}});
    EXPECT_EQ(PictureEditProgram::configured().argumentsFor("/p/x.bmp"), QStringList({"/p/x.bmp"}));
}

} // namespace
