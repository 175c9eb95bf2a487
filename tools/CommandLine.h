#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace mivo::tool {

// One option of a command: "--name", the placeholder of its value (none for a flag), one line
// of help. Options that share a group exclude each other and are given at most once together,
// as "[--printer NAME | --pdf FILE]"; an option with once set may be given only once. A
// standalone flag is answered, like --help, without the command's operand.
struct OptionRow {
    const char *name;
    const char *value;  // nullptr: a flag
    const char *help;
    const char *group = nullptr;
    bool once = false;
    bool standalone = false;
};

// One command of mivo_tool: the row that declares it. Its usage line, its --help and its share
// of mivo_tool --help are written from here, and its arguments are read by this row alone.
struct CommandRow {
    const char *name;
    bool needsFonts;  // measuring or drawing text needs the Gui application and its fonts
    int (*run)(const QList<QByteArray> &args);
    std::vector<OptionRow> options;
    const char *operand = nullptr;      // the one argument that is no option, e.g. "ORDERS.csv"
    const char *operandWhat = nullptr;  // what it is, for messages: "order list"
    const char *input = nullptr;        // what standard input takes, e.g. "shipment.json"
    const char *description = "";       // indented paragraphs for --help
    bool operandRepeats = false;        // "CODE...": one or more operands
};

// Arguments read against a command's row.
class Arguments {
public:
    bool has(const QString &option) const { return m_values.contains(option); }
    QString value(const QString &option, const QString &fallback = {}) const
    {
        return m_values.value(option, fallback);
    }
    const QStringList &operands() const { return m_operands; }
    bool helpAsked() const { return m_help; }

private:
    friend class CommandLine;
    QHash<QString, QString> m_values;  // a flag has an empty value
    QStringList m_operands;
    bool m_help = false;
};

class CommandLine {
public:
    // Every command, in the order mivo_tool --help lists them. Adding a command is a row here
    // and the function it runs.
    static const std::vector<CommandRow> &commands();
    static const CommandRow *find(const QByteArray &name);
    // The row of a command that exists (for the commands themselves).
    static const CommandRow &command(const char *name);

    // The one place a command-line argument becomes text.
    static QString decode(const QByteArray &argument);
    static QStringList decode(const QList<QByteArray> &arguments);

    // Reads args against the command's row: "--help" anywhere an option may stand asks for the help; "--"
    // ends the options of a command with an operand. Returns the message for arguments that do
    // not fit: an unknown one, a value missing, an option repeated, an operand missing or extra.
    static std::optional<QString> parse(const CommandRow &declared, const QStringList &args, Arguments &out);

    // "print [--printer NAME | --pdf FILE] < shipment.json"; without the input part on request.
    static QString synopsis(const CommandRow &declared, bool withInput = true);
    // The command's block of mivo_tool --help: its synopsis and description.
    static QString helpBlock(const CommandRow &declared);
    // The usage of every command on standard error; returns the exit code for bad input.
    static int usage();
    // mivo_tool COMMAND --help on standard output; returns 0.
    static int printHelp(const CommandRow &declared);
};

} // namespace mivo::tool
