#include "shipment/SettingsFile.h"
#include "shipment/Shipment.h"
#include "platform/ProfileFile.h"

#include <QByteArray>
#include <QString>

// Saves a settings file over and over, alternating between two shipments, until it is killed:
// the kill test's child. Arguments: the folder of the file, and optionally how many saves to
// make before it ends by itself (the test learns the two possible files that way).
int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    const unsigned count = argc == 3 ? QByteArray(argv[2]).toUInt() : 0;
    mivo::TShipment first;
    mivo::TShipment second;
    first.Edit_Add1 = QStringLiteral("東京都千代田区千代田1-1");
    first.Edit_MyZip = QStringLiteral("100-0001");
    second.Edit_Add1 = QStringLiteral("大阪府大阪市北区梅田2-2 梅田商店");
    second.Edit_MyZip = QStringLiteral("530-0001");
    second.ComboBox_SEL = 1;
    mivo::ProfileFile file(mivo::SettingsFile::path(QString::fromLocal8Bit(argv[1])));
    for (unsigned i = 0; count == 0 || i < count; ++i)
        mivo::SettingsFile::write(i % 2 ? first : second, file);
    return 0;
}
