/*
 * Implements the slipno command. Each operand is read by SlipNumber, turned into one JSON line and
 * has its fault folded into the exit code. The lines are gathered in one buffer and written once
 * at the end, so a failed write replaces the code the numbers would have given. Each invalid
 * number is also reported on standard error.
 */
#include "tools/Commands.h"

#include "shipment/SlipNumber.h"
#include "tools/CommandLine.h"
#include "tools/ToolIo.h"

namespace mivo::tool {

namespace {

// The largest count --next accepts: 1000 passes, 1001 is refused.
constexpr int kMaxNext = 1000;

// The keys in the order people read them; QJsonObject would sort them.
QByteArray line(const QString &typed, const SlipNumber::Read &r, int nextCount)
{
    QByteArray out = "{\"number\":" + jsonString(r.digits);
    // The formatted form is left out only when the text was not twelve digits; a number with a
    // wrong check digit still gets it.
    if (r.fault != SlipNumber::Fault::NotTwelveDigits)
        out += ",\"formatted\":" + jsonString(SlipNumber::formatted(r.digits));
    out += ",\"valid\":" + QByteArray(r.valid() ? "true" : "false");
    if (r.valid()) {
        out += ",\"next\":[";
        QString number = r.digits;
        // Each successor is computed from the previous one, so --next 3 lists the three numbers
        // after the given one. The list stops early when next gives none, and --next 0 leaves it
        // empty as [].
        for (int i = 0; i < nextCount; ++i) {
            const std::optional<QString> next = SlipNumber::next(number);
            if (!next)
                break;
            number = *next;
            // A comma goes before every entry except the first.
            out += (i ? "," : "") + jsonString(number);
        }
        out += ']';
    } else {
        if (r.fault == SlipNumber::Fault::CheckDigit)
            out += ",\"check\":" + QByteArray::number(r.expectedCheck);
        out += ",\"input\":" + jsonString(typed) + ",\"error\":" + jsonString(r.message(typed));
    }
    return out + "}\n";
}

} // namespace

// Reads slip numbers as a hand scanner or a person types them, checks each and counts a pad on:
// a script learns whether a number is a form's before anything is printed with it.
int runSlipNumber(const QStringList &given)
{
    const CommandRow &declared = CommandLine::command("slipno");
    Arguments parsed;
    if (const auto error = CommandLine::parse(declared, given, parsed))
        return fail(kBadInput, *error);
    if (parsed.helpAsked())
        return CommandLine::printHelp(declared);
    if (parsed.operands().isEmpty())
        return fail(kBadInput, QStringLiteral("slipno takes one or more slip numbers"));
    // Without --next, one successor is listed.
    int nextCount = 1;
    if (parsed.has(QStringLiteral("--next"))) {
        bool ok = false;
        nextCount = parsed.value(QStringLiteral("--next")).toInt(&ok);
        if (!ok || nextCount < 0 || nextCount > kMaxNext)
            return fail(kBadInput, QStringLiteral("--next takes a count from 0 to %1").arg(kMaxNext));
    }
    QByteArray out;
    int code = kOk;
    for (const QString &typed : parsed.operands()) {
        const SlipNumber::Read r = SlipNumber::read(typed);
        out += line(typed, r, nextCount);
        // A malformed number sets kBadInput for the run, and no later check-digit fault lowers it
        // to kFailed. A check-digit fault gives kFailed only while no worse fault was seen.
        if (r.fault == SlipNumber::Fault::NotTwelveDigits)
            code = kBadInput;
        else if (r.fault == SlipNumber::Fault::CheckDigit && code == kOk)
            code = kFailed;
        if (!r.valid())
            warn(QStringLiteral("slipno: %1").arg(r.message(typed)));
    }
    const int written = writeStdout(out);
    // A failed write takes precedence over the numbers' own code.
    return written != kOk ? written : code;
}

} // namespace mivo::tool
