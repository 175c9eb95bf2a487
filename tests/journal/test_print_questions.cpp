// How often a print asks the print service, behind the real printer and the window's session:
// keeping the journal must not cost a question more than printing alone.

#include "journal/Journal.h"
#include "platform/MessageBox.h"
#include "platform/printers/CupsPrinter.h"
#include "platform/printers/PrintService.h"
#include "session/BatchSession.h"
#include "session/MainSession.h"

#include "tests/support/BoxScript.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace Qt::StringLiterals;
using Answer = MessageBox::Answer;
using Box = testing::BoxScript;

namespace {

// One queue at 600 dpi on A4; every question is counted, and a job is taken at once.
class CountingService : public PrintService {
public:
    // The counter belongs to the test. Each answer below passes through count, so every call the
    // printer makes to the service adds one question.
    explicit CountingService(int *questions) : m_questions(questions) {}

    Listing list() override { return count(Listing{{u"Office"_s}, u"Office"_s}); }
    Description describe(const QString &) override
    {
        return count(Description{QSize(600, 600), Media{QPageSize(QPageSize::A4), QMarginsF(), u"iso_a4_210x297mm"_s}});
    }
    std::optional<Media> media(const QString &, const QPageSize &size) override
    {
        return count(std::optional<Media>(Media{size, QMarginsF(), u"iso_a4_210x297mm"_s}));
    }
    Paper paper(const QString &) override { return count(Paper{{QPageSize(QPageSize::A4)}, QPageSize(QPageSize::A4), {}}); }
    // Job numbers run 1, 2, 3 in the order jobs are submitted.
    int submitPdf(const QString &, const QString &, const QString &, const Options &) override { return count(++m_job); }
    JobState jobState(const QString &, int) override { return count(JobState{9, {}}); }
    bool stopped(const QString &) override { return count(false); }

private:
    // Bumps the shared counter and hands the answer back unchanged.
    template <class T>
    T count(T answer)
    {
        ++*m_questions;
        return answer;
    }
    int *m_questions;
    int m_job = 0;
};

} // namespace

class TestPrintQuestions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::failTestOnBoxScript(); }
    void journalAsksNothingMore_data();
    void journalAsksNothingMore();
};

void TestPrintQuestions::journalAsksNothingMore_data()
{
    QTest::addColumn<bool>("batch");
    QTest::newRow("F11") << false;
    QTest::newRow("a batch of three orders") << true;
}

void TestPrintQuestions::journalAsksNothingMore()
{
    QFETCH(bool, batch);
    // The unjournaled pass stores its count at index 0 and the journaled pass at index 1.
    int asked[2] = {};
    for (bool journaled : {false, true}) {
        QTemporaryDir dir;
        int questions = 0;
        // Each pass gets a new service, printer and session, so neither pass inherits the other's
        // counter or journal.
        CupsPrinter printer(std::make_unique<CountingService>(&questions));
        MainSession session(printer);
        session.journal().setEnabled(journaled);
        TShipment &s = session.shipment();
        s.Label_CurrentDir = dir.path();
        s.Edit_Zip = u"100-0001"_s;
        s.Edit_Custo1 = u"山田 太郎"_s;
        printer.setPrinterIndex(0);
        // Questions asked while building the session and choosing the printer are not counted;
        // only the print is.
        questions = 0;
        if (batch) {
            const QString list = dir.filePath(u"orders.csv"_s);
            QFile file(list);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Edit_Custo1,Edit_Zip\n一,100-0001\n二,530-0001\n三,060-0001\n");
            file.close();
            BatchSession orders(s);
            QCOMPARE(orders.load(list, QString()), std::nullopt);
            // Loading the order list is not counted either.
            questions = 0;
            // The script answers yes to the batch question for three orders.
            Box boxes{Box::question(BatchSession::printQuestion(3), Answer::Yes)};
            QCOMPARE(orders.print({}, printer, {}, &session.journal()), BatchSession::Printed::Done);
        } else {
            Box boxes{Box::question(u"印刷しますか?"_s, Answer::Yes)};
            session.SpeedButton_F11Click();
        }
        asked[journaled] = questions;
        // The journal in the temporary folder is opened for reading. It must hold three entries
        // for the batch, one for F11 and none when the journal is disabled.
        const qint64 entries = Journal(Journal::path(dir.path()), Journal::Access::Read).count();
        QCOMPARE(entries, journaled ? (batch ? 3 : 1) : 0);
    }
    // A nonzero count stops the equality below from passing with nothing asked at all.
    QVERIFY(asked[0] > 0);
    QCOMPARE(asked[1], asked[0]);
}

QTEST_MAIN(TestPrintQuestions)
#include "test_print_questions.moc"
