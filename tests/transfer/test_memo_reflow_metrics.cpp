/*
 * Checks MemoReflowMetrics with the program's real font. installFontSubstitutes runs first, then
 * one metrics object is built and shared by every row. initTestCase confirms the ideograph advance
 * and the line width. Each data row then wraps one memo line with reflowDisplayLines and compares
 * the UTF-16 lengths of the pieces.
 */
#include "platform/FontSubstitutes.h"
#include "transfer/LineSelection.h"
#include "transfer/MemoReflowMetrics.h"

#include <QTest>

#include <memory>

using namespace mivo;

// The reflow box as the program measures it, with the real font.
class TestMemoReflowMetrics : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void wrapsAtTheRealWidth_data();
    void wrapsAtTheRealWidth();

private:
    std::unique_ptr<MemoReflowMetrics> m_metrics;
};

void TestMemoReflowMetrics::initTestCase()
{
    installFontSubstitutes();
    m_metrics = std::make_unique<MemoReflowMetrics>();
    // A full-width ideograph is 11 pixels in the 11-pixel font: fifty fill a display line.
    QCOMPARE(m_metrics->advance(u"東"), 11);
    QCOMPARE(m_metrics->advance(u"　"), 11);
    // The width lies between 550 and 560 pixels, so 50 full-width characters fit on a display line
    // and a 51st does not.
    QVERIFY(m_metrics->lineWidth() >= 50 * 11 && m_metrics->lineWidth() < 51 * 11);
}

void TestMemoReflowMetrics::cleanupTestCase()
{
    m_metrics.reset();
}

void TestMemoReflowMetrics::wrapsAtTheRealWidth_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("lengths");
    // Repeated four times, this gives 40 characters. Adding the blank makes 41, which matches the
    // first piece of that row.
    const QString kanji = u"東京都千代田区丸の内"_qs;  // ten characters, kana among them
    QTest::newRow("70 full-width characters: 50 and 20") << QString(70, u'東') << QList<int>{50, 20};
    QTest::newRow("50 full-width characters stay whole") << QString(50, u'東') << QList<int>{50};
    // In the real font a half-width letter is not exactly half as wide as an ideograph: 150
    // letters split as 92 and 58, not 100 and 50.
    QTest::newRow("half-width letters take about twice as many")
        << QString(150, u'a') << QList<int>{92, 58};
    QTest::newRow("break after the last blank that fits")
        << kanji.repeated(4) + u" "_qs + kanji.repeated(2) << QList<int>{41, 20};
    // Sixty emoji are 120 UTF-16 units. The first piece of 100 units holds 50 emoji, and the
    // remaining 10 emoji make the 20-unit second piece.
    QTest::newRow("emoji pairs are never split") << u"😀"_qs.repeated(60) << QList<int>{100, 20};
}

void TestMemoReflowMetrics::wrapsAtTheRealWidth()
{
    QFETCH(QString, line);
    QFETCH(QList<int>, lengths);
    const QList<QStringView> pieces = reflowDisplayLines(line, m_metrics->reflowMetrics(), kReflowLines);
    QList<int> actual;
    for (const QStringView piece : pieces)
        actual.append(int(piece.size()));
    QCOMPARE(actual, lengths);
}

QTEST_MAIN(TestMemoReflowMetrics)
#include "test_memo_reflow_metrics.moc"
