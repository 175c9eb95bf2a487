#include "app/Shipment.h"
#include "print/Nk_d97Y_DotUnit.h"

#include <QTest>

using namespace mivo;

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void scaleFactor_data();
    void scaleFactor();
};

void TestLayout::scaleFactor_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<qint64>("factor");
    QTest::newRow("300") << 300 << qint64(18750);
    QTest::newRow("203 half to even goes up") << 203 << qint64(12688);
    QTest::newRow("205 half to even goes down") << 205 << qint64(12812);
}

void TestLayout::scaleFactor()
{
    QFETCH(int, dpi);
    QFETCH(qint64, factor);
    QCOMPARE(SlipMapping::scaleFactor(dpi), factor);
}

QTEST_GUILESS_MAIN(TestLayout)
#include "test_layout.moc"
