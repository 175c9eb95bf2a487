// The pad of forms in each feed: the next number kept per feed, taken for a job and moved on only
// once the job went out, and never the same form for two jobs taken at once.
#include "platform/Exceptions.h"
#include "print/SlipPad.h"
#include "shipment/SlipNumber.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace mivo;

namespace {
// Two feeds, to show that each keeps its own next number and that takes from one feed leave the
// other alone.
const QString kFeed = QStringLiteral("手差し");
const QString kOther = QStringLiteral("連続(４インチ)");
} // namespace

class TestSlipPad : public QObject {
    Q_OBJECT
private slots:
    void takesAJobsFormsInOrder()
    {
        QTemporaryDir dir;
        // A feed that was never set has no next number, which reads as an empty string.
        QCOMPARE(SlipPad::next(dir.path(), kFeed), QString());
        {
            // With no next number a take yields no forms, and committing it is still allowed.
            SlipPad::Take none(dir.path(), kFeed, 3);
            QVERIFY(none.numbers().isEmpty());
            none.commit();
        }
        // setNext refuses a number that fails its check digit by throwing EConvertError; the valid
        // number is 2009-6118-5434.
        QVERIFY_THROWS_EXCEPTION(EConvertError, SlipPad::setNext(dir.path(), kFeed, QStringLiteral("2009-6118-5435")));
        // Scanner letters are stripped here, so setNext accepts them.
        SlipPad::setNext(dir.path(), kFeed, QStringLiteral("a200961185434a"));
        SlipPad::setNext(dir.path(), kOther, QStringLiteral("4055-4842-4886"));
        {
            // Leaving this scope without commit uses nothing up: the next number stays
            // 200961185434 and the same forms are offered again.
            SlipPad::Take failed(dir.path(), kFeed, 2);
            QCOMPARE(failed.numbers(), (QStringList{QStringLiteral("200961185434"), QStringLiteral("200961185445")}));
        }
        QCOMPARE(SlipPad::next(dir.path(), kFeed), QStringLiteral("200961185434"));
        {
            SlipPad::Take sent(dir.path(), kFeed, 3);
            sent.commit();
        }
        // Three committed forms, 434, 445 and 456, move the feed on to 460, while kOther keeps its
        // own number.
        QCOMPARE(SlipPad::next(dir.path(), kFeed), QStringLiteral("200961185460"));
        QCOMPARE(SlipPad::next(dir.path(), kOther), QStringLiteral("405548424886"));
    }

    // Two threads each run 40 jobs of 2 forms from the same feed at the same time.
    void twoProgramsNeverShareAForm()
    {
        QTemporaryDir dir;
        SlipPad::setNext(dir.path(), kFeed, QStringLiteral("4055-4842-4886"));
        constexpr int kJobs = 40;
        QStringList taken[2];
        const auto print = [&dir](QStringList &numbers) {
            for (int i = 0; i < kJobs; ++i) {
                SlipPad::Take take(dir.path(), kFeed, 2);
                numbers += take.numbers();
                take.commit();
            }
        };
        std::thread one(print, std::ref(taken[0]));
        std::thread two(print, std::ref(taken[1]));
        one.join();
        two.join();
        const QStringList all = taken[0] + taken[1];
        QCOMPARE(all.size(), 4 * kJobs);
        // All 160 numbers are distinct, so no form went to both threads and their takes did not
        // interleave.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 4 * kJobs);
        QString expected = QStringLiteral("405548424886");
        // The feed must end exactly 160 counts past its start, which shows that no form was
        // skipped either.
        for (int i = 0; i < 4 * kJobs; ++i)
            expected = *SlipNumber::next(expected);
        QCOMPARE(SlipPad::next(dir.path(), kFeed), expected);
    }
};

QTEST_GUILESS_MAIN(TestSlipPad)
#include "test_slip_pad.moc"
