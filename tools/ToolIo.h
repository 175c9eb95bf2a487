#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace mivo::tool {

// Exit codes shared by every command.
constexpr int kOk = 0;
constexpr int kFailed = 1;    // the work was attempted and failed (printer, file, output)
constexpr int kBadInput = 2;  // the input could not be used (JSON, conversion, size)

// The most standard input a command takes. A shipment as JSON is a few kilobytes and a pasted
// order mail less; a megabyte leaves room for any real input and keeps a runaway one (a file
// given by mistake, an endless pipe) from taking the machine's memory.
constexpr qsizetype kMaxInput = 1024 * 1024;

// Reads standard input into bytes, or returns the message and the exit code for the failure.
// More than kMaxInput bytes is refused after reading one byte past the limit, never the rest.
struct InputError {
    int code;
    QString message;
};
std::optional<InputError> readStdin(QByteArray &bytes);

// Writes the document to standard output; a failed or short write, or a failed flush, is
// reported on standard error and gives kFailed, so a script never takes a lost result for one.
// Bytes as they are on standard output: kOk, or kFailed with a message when they cannot all go.
[[nodiscard]] int writeStdout(const QByteArray &bytes);
[[nodiscard]] int writeJson(const QJsonObject &object);
[[nodiscard]] int writeJson(const QJsonArray &array);

// Text as a JSON string, for output written a key at a time in the order people read it
// (QJsonObject would sort the keys).
QByteArray jsonString(const QString &text);

// A message on standard error, then the code.
int fail(int code, const QString &message);
// A message on standard error that does not change the outcome.
void warn(const QString &message);

// A standard stream the caller's shell closed would be the first free descriptor, and the next
// file the program opens would become its "standard output". Each closed one is held by an
// empty read-only stream, so output to it fails and is reported.
void holdClosedStandardStreams();

} // namespace mivo::tool
