/*
 * Table-driven Qt tests pin down the layout arithmetic of NumEditGeometry: horizontal text
 * placement per alignment, vertical placement per vertical alignment, and usable input width per
 * border style and left margin. Each test method reads one row's inputs with QFETCH, sets only the
 * fields that case depends on on a default-constructed geometry, and compares the result against
 * the row's expected column with QTEST.
 */
#include "controls/NumEditGeometry.h"

#include <QTest>

using mivo::NumEditGeometry;
using mivo::TAlignment;
using mivo::TBorderStyle;
using mivo::TVertAlignment;

class TestNumEditGeometry : public QObject {
    Q_OBJECT

private slots:
    void textLeft_data();
    void textLeft();
    void textTop_data();
    void textTop();
    void inputWidth_data();
    void inputWidth();
};

void TestNumEditGeometry::textLeft_data()
{
    QTest::addColumn<TAlignment>("alignment");
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("x");

    QTest::newRow("left") << TAlignment::taLeftJustify << 117 << 30 << 2;
    QTest::newRow("right") << TAlignment::taRightJustify << 117 << 30 << 84;
    // Right-justified text wider than the box is expected at a negative x, so the result is not
    // clamped to the client area.
    QTest::newRow("right, text wider than box") << TAlignment::taRightJustify << 20 << 30 << -13;
    QTest::newRow("center") << TAlignment::taCenter << 117 << 30 << 42;
    // Widening the text from 30 to 31 must not move it: the half pixel is dropped, keeping x at
    // 42.
    QTest::newRow("center, odd text width") << TAlignment::taCenter << 117 << 31 << 42;
    // half(-1) is 0, not -1: the fraction goes toward zero.
    QTest::newRow("center, box narrower than margins") << TAlignment::taCenter << 3 << 31 << -14;
}

void TestNumEditGeometry::textLeft()
{
    QFETCH(TAlignment, alignment);
    QFETCH(int, clientWidth);
    QFETCH(int, textWidth);
    NumEditGeometry g;
    g.alignment = alignment;
    QTEST(g.textLeft(clientWidth, textWidth), "x");
}

void TestNumEditGeometry::textTop_data()
{
    QTest::addColumn<TVertAlignment>("alignment");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("y");

    QTest::newRow("top") << TVertAlignment::taTopJustify << 20 << 13 << 2;
    QTest::newRow("bottom") << TVertAlignment::taBottomJustify << 20 << 13 << 5;
    // Here (20-13)/2 = 3.5 is expected as 3, so the half pixel goes toward the top.
    QTest::newRow("centre") << TVertAlignment::taVCenter << 20 << 13 << 3;
    // Here (10-13)/2 = -1.5 is expected as -1, truncated toward zero rather than floored, and not
    // clamped.
    QTest::newRow("centre, font taller than box") << TVertAlignment::taVCenter << 10 << 13 << -1;
}

void TestNumEditGeometry::textTop()
{
    QFETCH(TVertAlignment, alignment);
    QFETCH(int, clientHeight);
    QFETCH(int, fontHeight);
    NumEditGeometry g;
    g.vertAlignment = alignment;
    QTEST(g.textTop(clientHeight, fontHeight), "y");
}

void TestNumEditGeometry::inputWidth_data()
{
    QTest::addColumn<TBorderStyle>("border");
    QTest::addColumn<int>("leftMargin");
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("inputWidth");

    // The expected losses are 8 with a single border and margin 2, 6 without a border, and 16 with
    // margin 10. So each extra margin pixel costs one pixel, and the border costs two.
    QTest::newRow("sunken border") << TBorderStyle::bsSingle << 2 << 117 << 109;
    QTest::newRow("no border") << TBorderStyle::bsNone << 2 << 121 << 115;
    QTest::newRow("wider margin") << TBorderStyle::bsSingle << 10 << 117 << 101;
}

void TestNumEditGeometry::inputWidth()
{
    QFETCH(TBorderStyle, border);
    QFETCH(int, leftMargin);
    QFETCH(int, clientWidth);
    NumEditGeometry g;
    g.borderStyle = border;
    g.leftMargin = leftMargin;
    QTEST(g.inputWidth(clientWidth), "inputWidth");
}

// Runs the tests without a GUI application object, since the geometry is pure arithmetic.
QTEST_GUILESS_MAIN(TestNumEditGeometry)
#include "test_num_edit_geometry.moc"
