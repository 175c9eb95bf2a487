#include "print/SlipPad.h"

#include "platform/Exceptions.h"
#include "platform/FileName.h"
#include "platform/ProfileFile.h"
#include "shipment/SlipNumber.h"

#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mivo {

namespace {

const QString kNext = QStringLiteral("next");

} // namespace

QString SlipPad::path(const QString &startDir)
{
    return QDir(startDir).filePath(fileName());
}

QString SlipPad::next(const QString &startDir, const QString &feed)
{
    const QString stored = ProfileFile(path(startDir)).readString(feed, kNext, {});
    // A number edited by hand into something else is no number: the pad is taken as unset
    // rather than printing a wrong one into the journal.
    return SlipNumber::read(stored).valid() ? stored : QString();
}

void SlipPad::setNext(const QString &startDir, const QString &feed, const QString &number)
{
    const SlipNumber::Read read = SlipNumber::read(number);
    if (!read.valid())
        throw EConvertError(read.japaneseMessage(number));
    ProfileFile(path(startDir)).writeString(feed, kNext, read.digits);
}

SlipPad::Take::Take(const QString &startDir, const QString &feed, int count) : m_startDir(startDir), m_feed(feed)
{
    // The folder itself is locked: the pad's file is replaced whole on every write, and a lock
    // on it would stay with the file replaced.
    m_lock = ::open(toNativeName(startDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (m_lock >= 0)
            ::close(m_lock);
        m_lock = -1;
        throw EInOutError(QStringLiteral("伝票番号を取れません: フォルダ「%1」を開けません (%2)").arg(startDir, why));
    }
    QString number = next(startDir, feed);
    for (int i = 0; i < count && !number.isEmpty(); ++i) {
        m_numbers.append(number);
        number = SlipNumber::next(number).value_or(QString());
    }
    m_after = number;
}

SlipPad::Take::~Take()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

void SlipPad::Take::commit()
{
    if (m_numbers.isEmpty())
        return;
    ProfileFile pad(path(m_startDir));
    // The last form of the pad's numbers was used: nothing is known to follow it.
    pad.writeString(m_feed, kNext, m_after);
}

} // namespace mivo
