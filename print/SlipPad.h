#pragma once

#include <QString>
#include <QStringList>

namespace mivo {

// The pad of pre-printed forms in each paper feed: the number of the form that the next page
// lands on. Kept per feed in "mivo_slipno.ini" in the start directory (one section per feed,
// named by the feed's text, key "next"), so the window and the tools share it.
class SlipPad {
public:
    static QString fileName() { return QStringLiteral("mivo_slipno.ini"); }
    static QString path(const QString &startDir);

    // The next form's number for feed (twelve digits), empty when none was set.
    static QString next(const QString &startDir, const QString &feed);
    // Sets it; number must be a valid slip number (SlipNumber::read), else EConvertError.
    static void setNext(const QString &startDir, const QString &feed, const QString &number);

    // The forms of one job, taken from the pad while no other program of ours takes any: made
    // before the job is sent and committed once it was, so two programs printing on one feed at
    // once never give one form to two slips, and a job that failed leaves the pad as it was.
    class Take {
    public:
        // Waits for any other take in startDir to end. An empty pad gives no numbers.
        Take(const QString &startDir, const QString &feed, int count);
        ~Take();
        Take(const Take &) = delete;
        Take &operator=(const Take &) = delete;

        // One number per page, in order; empty when the pad has no number.
        const QStringList &numbers() const { return m_numbers; }
        // The job went out: the pad moves on past its forms.
        void commit();

    private:
        QString m_startDir;
        QString m_feed;
        QStringList m_numbers;
        QString m_after;
        int m_lock = -1;
    };
};

} // namespace mivo
