// The yardstick of the print benchmark: the least a Qt program does to print one line of text
// on a queue of the print service.
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromLocal8Bit(argv[1]));
    printer.setDocName(QStringLiteral("minimal"));
    QPainter painter;
    if (!painter.begin(&printer))
        return 1;
    painter.drawText(QPointF(200, 200), QStringLiteral("one line of text"));
    return painter.end() ? 0 : 1;
}
