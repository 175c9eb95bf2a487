#include "tools/ToolIo.h"

#include <QFile>
#include <QJsonDocument>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mivo::tool {

std::optional<InputError> readStdin(QByteArray &bytes)
{
    bytes.clear();
    // One byte past the limit tells an oversize input from one of exactly the limit.
    QByteArray buffer(kMaxInput + 1, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.data() + done, size_t(buffer.size() - done));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return InputError{kFailed, QStringLiteral("cannot read standard input: %1")
                                           .arg(QString::fromLocal8Bit(std::strerror(errno)))};
        }
        done += n;
    }
    if (done > kMaxInput)
        return InputError{kBadInput, QStringLiteral("standard input is larger than %1 bytes; refused")
                                         .arg(kMaxInput)};
    buffer.truncate(done);
    bytes = std::move(buffer);
    return std::nullopt;
}

int writeStdout(const QByteArray &bytes)
{
    QFile out;
    if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return fail(kFailed, QStringLiteral("cannot write the output: %1").arg(out.errorString()));
    // A buffered write may only fail when the buffer goes out: both steps are checked.
    if (out.write(bytes) != bytes.size() || !out.flush())
        return fail(kFailed, QStringLiteral("cannot write the output: %1").arg(out.errorString()));
    return kOk;
}

int writeJson(const QJsonObject &object) { return writeStdout(QJsonDocument(object).toJson(QJsonDocument::Indented)); }
int writeJson(const QJsonArray &array) { return writeStdout(QJsonDocument(array).toJson(QJsonDocument::Indented)); }

void warn(const QString &message)
{
    const QByteArray bytes = message.toUtf8();
    std::fprintf(stderr, "mivo_tool: %s\n", bytes.constData());
}

int fail(int code, const QString &message)
{
    warn(message);
    return code;
}

void holdClosedStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The read end of a pipe whose write end is closed: reading finds the end at once,
        // writing fails. The lowest free descriptor is taken first, so it lands on fd.
        int ends[2];
        if (::pipe(ends) != 0)
            continue;
        if (ends[0] != fd) {
            ::dup2(ends[0], fd);
            ::close(ends[0]);
        }
        ::close(ends[1]);
    }
}

QByteArray jsonString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return (out + u'"').toUtf8();
}

} // namespace mivo::tool
