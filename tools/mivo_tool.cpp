#include "tools/Commands.h"
#include "tools/ToolIo.h"

#include "platform/FontSubstitutes.h"

#include <QCoreApplication>
#include <QGuiApplication>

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
    return mivo::tool::kBadInput;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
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
        app = std::make_unique<QGuiApplication>(argc, argv);
        mivo::installFontSubstitutes();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    return command->run(QCoreApplication::arguments().mid(2));
}
