#include "tools/CommandLine.h"
#include "tools/Help.h"
#include "tools/ToolIo.h"

#include "platform/FontSubstitutes.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    mivo::tool::holdClosedStandardStreams();
    using mivo::tool::CommandLine;
    if (argc < 2)
        return CommandLine::usage();
    if (argc == 2 && qstrcmp(argv[1], "--help") == 0)
        return mivo::tool::printHelp();
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0)
        return mivo::tool::printVersion();
    const mivo::tool::CommandRow *command = CommandLine::find(argv[1]);
    if (!command)
        return CommandLine::usage();
    {
        // Help needs neither the application nor its fonts.
        QList<QByteArray> given;
        for (int i = 2; i < argc; ++i)
            given.append(QByteArray(argv[i]));
        mivo::tool::Arguments parsed;
        if (!CommandLine::parse(*command, CommandLine::decode(given), parsed) && parsed.helpAsked())
            return CommandLine::printHelp(*command);
    }

    std::unique_ptr<QCoreApplication> app;
    if (command->needsFonts) {
        // A batch tool must also run where no display is.
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
            && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without a desktop session Qt would warn on every run; give it the private folder
        // it would otherwise make itself.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(getuid());
            ::mkdir(dir.constData(), 0700);
            struct stat info {};
            if (::stat(dir.constData(), &info) == 0 && info.st_uid == getuid() && (info.st_mode & 0077) == 0)
                qputenv("XDG_RUNTIME_DIR", dir);
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
        mivo::installFontSubstitutes();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The application has taken out the arguments that were its own (such as -platform) and
    // shortened argc; what is left after the command's name is the command's, byte for byte.
    QList<QByteArray> args;
    for (int i = 2; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    return command->run(args);
}
