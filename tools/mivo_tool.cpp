#include "tools/Commands.h"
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

namespace {

struct Command {
    const char *name;
    bool needsFonts;  // measuring or drawing text needs the Gui application and its fonts
    int (*run)(const QStringList &);
    const char *usage;
};

const Command kCommands[] = {
    {"layout", false, mivo::tool::runLayout, "layout < shipment.json"},
    {"print", true, mivo::tool::runPrint, "print [--printer NAME | --pdf FILE] < shipment.json"},
    {"settings", false, mivo::tool::runSettings, "settings FILE"},
    {"transfer", true, mivo::tool::runTransfer, "transfer < pasted.txt"},
};

int usage()
{
    std::fprintf(stderr, "usage:\n");
    for (const Command &c : kCommands)
        std::fprintf(stderr, "  mivo_tool %s\n", c.usage);
    std::fprintf(stderr, "  mivo_tool --help | --version\n");
    return mivo::tool::kBadInput;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    if (argc == 2 && qstrcmp(argv[1], "--help") == 0)
        return mivo::tool::printHelp();
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0)
        return mivo::tool::printVersion();
    const Command *command = nullptr;
    for (const Command &c : kCommands) {
        if (qstrcmp(argv[1], c.name) == 0)
            command = &c;
    }
    if (!command)
        return usage();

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
    return command->run(QCoreApplication::arguments().mid(2));
}
