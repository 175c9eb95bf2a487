#include "controls/SaNumEdit.h"
#include "platform/FontSubstitutes.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using mivo::TSaNumEdit;

// Three numeric edits on a real X server, kept as a picture for a human look: a focused one
// with everything selected, one with marks and fixed decimals showing its caret, a disabled one.
class TestSaNumEditScreenshot : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mivo::installFontSubstitutes(); }
    void screenshot();
};

void TestSaNumEditScreenshot::screenshot()
{
    QWidget window;
    window.setFont(QFont(u"ＭＳ Ｐゴシック"_qs, 10));
    window.resize(300, 130);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
    window.setPalette(pal);

    const auto addRow = [&window](int y, const QString &caption) {
        auto *label = new QLabel(caption, &window);
        label->move(10, y + 3);
        auto *edit = new TSaNumEdit(&window);
        edit->move(160, y);
        edit->setBeepFunction({});
        return edit;
    };
    TSaNumEdit *marked = addRow(10, u"円 (caret)"_qs);
    TSaNumEdit *selected = addRow(45, u"選択 (selection)"_qs);
    TSaNumEdit *disabled = addRow(80, u"無効 (disabled)"_qs);

    marked->setLeftMark(u"¥"_qs);
    marked->setRightMark(u"円"_qs);
    marked->setDecimalFixed(true);
    marked->setDecimalLength(2);
    selected->setText(QStringLiteral("-1234567.5"));
    disabled->setText(QStringLiteral("42"));
    disabled->setEnabled(false);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No window manager runs under Xvfb: the window has to ask for the focus itself.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    selected->setFocus(Qt::TabFocusReason);
    QCOMPARE(selected->selLength(), selected->valText().size());
    marked->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(marked, QStringLiteral("1234"));
    QCOMPARE(marked->valText(), u"¥1,234.00円"_qs);
    selected->SelectAll(); // selection stays visible while the caret is elsewhere (HideSelection only acts on leaving)
    QVERIFY(marked->caretVisible());

    const QString path = QStringLiteral(MIVO_BUILD_DIR "/sa_num_edit.png");
    QVERIFY(window.grab().scaled(window.size() * 2).save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

QTEST_MAIN(TestSaNumEditScreenshot)
#include "test_sa_num_edit_screenshot.moc"
