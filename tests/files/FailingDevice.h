#pragma once

#include <QIODevice>

#include <limits>
#include <memory>

// Writes through to a file until a byte budget shared by all its instances runs out, then
// fails once: a disk that fills up in the middle of a run of writes and is freed again. Later
// writes succeed, so a writer that went on after the failure would show it.
class FailingDevice : public QIODevice {
public:
    FailingDevice(QIODevice &target, qint64 &budget) : m_target(target), m_budget(budget)
    {
        open(QIODevice::WriteOnly);
    }

    // A write seam for FileIo that fails once budget bytes are written in all.
    static auto factory(qint64 &budget)
    {
        return [&budget](QIODevice &file) -> std::unique_ptr<QIODevice> {
            return std::make_unique<FailingDevice>(file, budget);
        };
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        if (m_budget <= 0) {
            setErrorString(QStringLiteral("no space left on device"));
            m_budget = std::numeric_limits<qint64>::max();
            return -1;
        }
        const qint64 n = m_target.write(data, qMin(len, m_budget));
        if (n > 0)
            m_budget -= n;
        return n;
    }

private:
    QIODevice &m_target;
    qint64 &m_budget;
};
