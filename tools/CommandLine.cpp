/*
 * Reads raw argument bytes as text, checks them against a command's declared row, and writes usage
 * lines and help texts from the same rows. parse fills an Arguments object and returns the first
 * misfit as a message, with the usage line from synopsis as a hint. synopsis and helpBlock both
 * build on synopsisParts, so the one-line and the wrapped forms show the same pieces in the same
 * order. find and command look rows up in the table that commands() returns, walking it anew on
 * each call.
 */
#include "tools/CommandLine.h"

#include "platform/FileName.h"
#include "tools/Help.h"
#include "tools/ToolIo.h"

#include <QFile>

#include <cstdio>

namespace mivo::tool {

using namespace Qt::StringLiterals;

// Bytes that are no UTF-8 (a Shift_JIS name from an archive) come through as themselves, so a
// file name reaches the system call as it was typed and two names never become one.
QString CommandLine::decode(const QByteArray &argument)
{
    return fromNativeName(argument);
}

// Keeps the count and order of the arguments: one string for each byte array, an empty one
// included.
QStringList CommandLine::decode(const QList<QByteArray> &arguments)
{
    QStringList text;
    for (const QByteArray &arg : arguments)
        text.append(decode(arg));
    return text;
}

// Walks the table and compares the bytes exactly with each row's name; the first match wins, and
// an unknown or empty name gives nullptr.
const CommandRow *CommandLine::find(const QByteArray &name)
{
    for (const CommandRow &c : commands()) {
        if (name == c.name)
            return &c;
    }
    return nullptr;
}

// Precondition: name is a row of commands(). Q_ASSERT checks this only in debug builds.
const CommandRow &CommandLine::command(const char *name)
{
    const CommandRow *declared = find(name);
    Q_ASSERT(declared);
    return *declared;
}

namespace {

// Matches the whole argument against each option's name, so "--printer=X" or a shortened name is
// not found, and parse reports it as unknown.
const OptionRow *findOption(const CommandRow &declared, const QString &name)
{
    for (const OptionRow &o : declared.options) {
        if (name == QLatin1StringView(o.name))
            return &o;
    }
    return nullptr;
}

// Lists the names of the group's options in declaration order for the "give either" message.
// qstrcmp compares contents, so group strings from separate literals still match; calibrate's
// "target" gives "--printer or --pdf".
QString groupNames(const CommandRow &declared, const char *group)
{
    QStringList names;
    for (const OptionRow &o : declared.options) {
        if (o.group && qstrcmp(o.group, group) == 0)
            names.append(QLatin1StringView(o.name));
    }
    return names.join(" or "_L1);
}

QString optionText(const OptionRow &o)
{
    return o.value ? u"%1 %2"_s.arg(QLatin1StringView(o.name), QLatin1StringView(o.value))
                   : QString(QLatin1StringView(o.name));
}

} // namespace

// Fills out from args and returns the first problem found. An error can still come after --help
// has been seen, for example an unknown argument later in the list.
std::optional<QString> CommandLine::parse(const CommandRow &declared, const QStringList &args, Arguments &out)
{
    // Resets out, so an Arguments that is used again keeps nothing from an earlier parse.
    out = Arguments();
    // A command with neither options nor operand takes only a lone --help. --help with anything
    // else beside it, or any other argument, is refused.
    if (declared.options.empty() && !declared.operand) {
        if (args.size() == 1 && args.front() == "--help"_L1)
            out.m_help = true;
        else if (!args.isEmpty())
            return u"%1 takes no arguments"_s.arg(QLatin1StringView(declared.name));
        return std::nullopt;
    }
    const QString usage = synopsis(declared, false);
    QStringList groupsGiven;
    bool optionsDone = false;
    bool standaloneGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // An argument counts as an operand after "--", when it does not start with "-", or when it
        // is the lone "-". For batch, "orders.csv" and "-" are operands and "--check" is not.
        const bool operandShape = optionsDone || !arg.startsWith(u'-') || arg == "-"_L1;
        // Only a command that declares an operand takes one. For any other command, an
        // operand-shaped argument falls through to findOption and is reported as unknown.
        if (declared.operand && operandShape) {
            if (!out.m_operands.isEmpty() && !declared.operandRepeats)
                return u"one %1 only, '%2' is a second (%3)"_s.arg(QLatin1StringView(declared.operandWhat), arg, usage);
            out.m_operands.append(arg);
            continue;
        }
        // "--" has a meaning only where an operand is declared. After it, every argument is an
        // operand, even "--help".
        if (declared.operand && arg == "--"_L1) {
            optionsDone = true;
            continue;
        }
        // --help is recorded and parsing goes on, so the other arguments are still checked.
        if (arg == "--help"_L1) {
            out.m_help = true;
            continue;
        }
        const OptionRow *option = findOption(declared, arg);
        if (!option)
            return u"unknown argument '%1' (%2)"_s.arg(arg, usage);
        // The options of one group share a single slot, so any second member is refused, whether
        // it is the same option or another. "--printer A --pdf b.pdf" gives "give either --printer
        // or --pdf, once". An ungrouped option without once may be repeated.
        if (option->group) {
            const QString group = QLatin1StringView(option->group);
            if (groupsGiven.contains(group))
                return u"give either %1, once"_s.arg(groupNames(declared, option->group));
            groupsGiven.append(group);
        } else if (option->once && out.m_values.contains(arg)) {
            return u"give %1 once"_s.arg(arg);
        }
        // A flag is stored with an empty value. standaloneGiven records a flag such as
        // --list-presets, which makes the operand unnecessary.
        if (!option->value) {
            out.m_values.insert(arg, QString());
            standaloneGiven = standaloneGiven || option->standalone;
            continue;
        }
        // An option's name where its value should be is a value left out, not a strange value.
        if (i + 1 >= args.size() || args[i + 1].isEmpty() || args[i + 1].startsWith("--"_L1))
            return u"%1 needs a value"_s.arg(arg);
        // A value that starts with a single "-", such as "-3", is taken. The index moves past the
        // value, and a repeated option replaces its earlier value because QHash::insert
        // overwrites.
        out.m_values.insert(arg, args[++i]);
    }
    // Once help was asked for, a missing operand is no error, so "batch --help" works without
    // ORDERS.csv.
    if (out.m_help)
        return std::nullopt;
    if (declared.operand && out.m_operands.isEmpty() && !standaloneGiven)
        return u"no %1 given (%2)"_s.arg(QLatin1StringView(declared.operandWhat), usage);
    return std::nullopt;
}

namespace {

// The synopsis in pieces that a line break may not split: the name, each bracket, the operand,
// the input.
QStringList synopsisParts(const CommandRow &declared, bool withInput)
{
    QStringList parts{QLatin1StringView(declared.name)};
    for (std::size_t i = 0; i < declared.options.size(); ++i) {
        const OptionRow &o = declared.options[i];
        // Neighbouring options of the same group are folded into one bracket, joined by " | ", and
        // the inner loop moves i past them. Members that are not declared next to each other get
        // separate brackets.
        QStringList alternatives{optionText(o)};
        while (o.group && i + 1 < declared.options.size() && declared.options[i + 1].group
               && qstrcmp(declared.options[i + 1].group, o.group) == 0)
            alternatives.append(optionText(declared.options[++i]));
        parts.append(u"[%1]"_s.arg(alternatives.join(" | "_L1)));
    }
    if (declared.operand)
        parts.append(QLatin1StringView(declared.operand));
    // The "< shipment.json" part is added only on request; the usage hints in parse leave it out.
    if (withInput && declared.input)
        parts.append(u"< %1"_s.arg(QLatin1StringView(declared.input)));
    return parts;
}

} // namespace

QString CommandLine::synopsis(const CommandRow &declared, bool withInput)
{
    return synopsisParts(declared, withInput).join(u' ');
}

QString CommandLine::helpBlock(const CommandRow &declared)
{
    // A long synopsis goes on under the command's name, as a manual page sets it.
    constexpr qsizetype kWidth = 78;
    // Continuation lines start under the first option: two blanks, the command name and one blank,
    // so "batch" gives eight blanks.
    const QString indent(2 + qstrlen(declared.name) + 1, u' ');
    QString block = u"  "_s;
    qsizetype lineLength = block.size();
    const QStringList parts = synopsisParts(declared, true);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // A piece that would take the line past 78 columns starts a new, indented line instead of
        // a blank. A single piece longer than the width still stays on one line.
        if (i > 0 && lineLength + 1 + parts[i].size() > kWidth) {
            block += u'\n' + indent;
            lineLength = indent.size();
        } else if (i > 0) {
            block += u' ';
            ++lineLength;
        }
        block += parts[i];
        lineLength += parts[i].size();
    }
    return block + u'\n' + QString::fromUtf8(declared.description);
}

// Writes every command's synopsis, input included, to standard error and returns kBadInput, so the
// caller can return it as the exit code.
int CommandLine::usage()
{
    std::fprintf(stderr, "usage:\n");
    for (const CommandRow &c : commands())
        std::fprintf(stderr, "  mivo_tool %s\n", synopsis(c).toUtf8().constData());
    std::fprintf(stderr, "  mivo_tool --help | --version\n");
    return kBadInput;
}

int CommandLine::printHelp(const CommandRow &declared)
{
    QString text = u"usage: mivo_tool %1\n\n"_s.arg(synopsis(declared)) + QString::fromUtf8(declared.description);
    bool any = false;
    // The "Options:" heading is written only before the first option, so a command without options
    // gets no heading.
    for (const OptionRow &o : declared.options) {
        if (!any)
            text += u"\nOptions:\n"_s;
        any = true;
        // At least one blank after an option of 20 characters or more.
        text += u"  %1 %2\n"_s.arg(optionText(o).leftJustified(19), QString::fromUtf8(o.help));
    }
    text += u"\n"_s + exitStatus();
    std::fputs(text.toUtf8().constData(), stdout);
    return kOk;
}

} // namespace mivo::tool
