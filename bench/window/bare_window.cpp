// A bare Qt window of the main window's shape, for comparing start-up time and idle memory:
// 682 × 646, the same font, and as many line edits, tabs, combo boxes, check boxes and buttons,
// with none of the program's work. With a file argument it saves a picture of itself right after
// its first paint and ends; as the program does with MIVO_FIRST_PAINT, the picture's modification
// time is set back to the moment of the paint.

#include "platform/FontSubstitutes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

struct FirstPaint : QObject {
    std::function<void()> then;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && then)
            std::exchange(then, nullptr)();
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    mivo::installFontSubstitutes();
    QWidget window;
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(16);
    window.setFont(font);
    window.setFixedSize(682, 646);
    new QPlainTextEdit(&window);
    for (int i = 0; i < 19; ++i)
        (new QLineEdit(&window))->setGeometry(10 + (i % 4) * 160, 140 + (i / 4) * 26, 150, 24);
    auto *tabs = new QTabBar(&window);
    for (int i = 1; i <= 10; ++i)
        tabs->addTab(QStringLiteral("依頼主%1").arg(i));
    tabs->move(100, 290);
    for (int i = 0; i < 5; ++i)
        (new QComboBox(&window))->setGeometry(10, 440 + i * 24, 200, 22);
    for (int i = 0; i < 7; ++i)
        (new QCheckBox(QStringLiteral("日付"), &window))->move(260, 440 + i * 18);
    new QDateEdit(&window);
    for (int i = 0; i < 18; ++i)
        (new QPushButton(QStringLiteral("F%1").arg(i + 1), &window))->setGeometry(3 + (i % 12) * 55, 602, 55, 26);
    for (int i = 0; i < 30; ++i)
        new QLabel(QStringLiteral("おところ"), &window);
    (new QStatusBar(&window))->setGeometry(0, 630, 682, 16);
    FirstPaint firstPaint;
    if (argc > 1) {
        // As the program does: the picture once the window has painted itself on the screen.
        firstPaint.then = [&window, path = QString::fromLocal8Bit(argv[1])] {
            QTimer::singleShot(0, &window, [&window, path] {
                const QDateTime shown = QDateTime::currentDateTimeUtc();
                QFile picture(path);
                window.grab().save(&picture, "PNG");
                picture.setFileTime(shown, QFileDevice::FileModificationTime);
                window.close();
            });
        };
        window.installEventFilter(&firstPaint);
    }
    window.show();
    return QApplication::exec();
}
