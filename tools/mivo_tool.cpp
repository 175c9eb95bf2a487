#include "tools/Commands.h"
#include "tools/Help.h"
#include "tools/ToolIo.h"

#include "platform/FontSubstitutes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

using Arguments = QList<QByteArray>;

struct Command {
    const char *name;
    bool needsFonts;  // measuring or drawing text needs the Gui application and its fonts
    int (*run)(const Arguments &);
    const char *usage;
};

// Commands that take their arguments as text. A file name is bytes: only a command that opens
// one by name needs them as given, since text drops bytes that are not UTF-8.
template <int (*run)(const QStringList &)>
int asText(const Arguments &args)
{
    QStringList text;
    for (const QByteArray &arg : args)
        text.append(QFile::decodeName(arg));
    return run(text);
}

const Command kCommands[] = {
    {"batch", true, asText<mivo::tool::runBatch>,
     "batch [--printer NAME | --pdf FILE] [--start-dir DIR] [--sender N] [--check] [--columns MAP.json] ORDERS.csv"},
    {"journal", true, asText<mivo::tool::runJournal>, "journal [--start-dir DIR] [--since DATE] [--search TEXT] [--csv] | --reprint ID [--printer NAME | --pdf FILE] | --forget-before DATE"},
    {"layout", false, asText<mivo::tool::runLayout>, "layout < shipment.json"},
    {"print", true, asText<mivo::tool::runPrint>, "print [--printer NAME | --pdf FILE] < shipment.json"},
    {"preview", true, asText<mivo::tool::runPreview>, "preview [--png FILE] [--dpi N] < shipment.json"},
    {"settings", false, mivo::tool::runSettings, "settings FILE"},
    {"transfer", true, asText<mivo::tool::runTransfer>, "transfer < pasted.txt"},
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
    mivo::tool::holdClosedStandardStreams();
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
    // The application has taken out the arguments that were its own (such as -platform) and
    // shortened argc; what is left after the command's name is the command's, byte for byte.
    Arguments args;
    for (int i = 2; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    return command->run(args);
}
