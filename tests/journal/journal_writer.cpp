#include "journal/Journal.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstdio>

// Appends entries to a journal over and over until it is killed: the kill test's child. Each
// entry is one of two shipments; the test finds out from its fields whether an entry is whole.
// Arguments: the journal file, and optionally how many entries to append before ending.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3)
        return 2;
    const unsigned count = argc == 3 ? QByteArray(argv[2]).toUInt() : 0;
    mivo::JournalEntry first;
    first.source = QStringLiteral("print");
    first.printer = QStringLiteral("queue_one");
    first.shipment.Edit_Custo1 = QStringLiteral("山田太郎");
    first.shipment.Edit_Add1 = QStringLiteral("東京都千代田区千代田1-1");
    first.shipment.Edit_tel = QStringLiteral("03-1234-5678");
    first.shipment.Edit_G1 = QStringLiteral("手作りジャム");
    mivo::JournalEntry second;
    second.source = QStringLiteral("batch");
    second.pdfFile = QStringLiteral("/tmp/slips.pdf");
    second.shipment.Edit_Custo1 = QStringLiteral("佐藤花子");
    second.shipment.Edit_Add1 = QStringLiteral("大阪府大阪市北区梅田2-2 梅田商店");
    second.shipment.Edit_Add2 = QString(400, QChar(u'あ'));
    second.shipment.Edit_G1 = QStringLiteral("本");
    try {
        unsigned done = 0;
        while (count == 0 || done < count) {
            // A new connection now and then, so kills also land in opening and in the schema.
            mivo::Journal journal(QString::fromLocal8Bit(argv[1]), mivo::Journal::Access::Write);
            for (int k = 0; k < 5 && (count == 0 || done < count); ++k, ++done) {
                mivo::JournalEntry e = done % 2 ? first : second;
                journal.append(e);
            }
        }
    } catch (const mivo::Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
