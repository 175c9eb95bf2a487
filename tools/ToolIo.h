#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace mivo::tool {

// Exit codes shared by every command.
constexpr int kOk = 0;
constexpr int kFailed = 1;    // the work was attempted and failed (printer, file)
constexpr int kBadInput = 2;  // the input could not be used (JSON, conversion)

QByteArray readStdin();
void writeJson(const QJsonObject &object);
void writeJson(const QJsonArray &array);
// A message on standard error, then the code.
int fail(int code, const QString &message);

} // namespace mivo::tool
