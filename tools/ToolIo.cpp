#include "tools/ToolIo.h"

#include <QFile>
#include <QJsonDocument>

#include <cstdio>

namespace mivo::tool {

QByteArray readStdin()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

namespace {
void writeDocument(const QJsonDocument &doc)
{
    const QByteArray bytes = doc.toJson(QJsonDocument::Indented);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
} // namespace

void writeJson(const QJsonObject &object) { writeDocument(QJsonDocument(object)); }
void writeJson(const QJsonArray &array) { writeDocument(QJsonDocument(array)); }

int fail(int code, const QString &message)
{
    const QByteArray bytes = message.toUtf8();
    std::fprintf(stderr, "mivo_tool: %s\n", bytes.constData());
    return code;
}

} // namespace mivo::tool
