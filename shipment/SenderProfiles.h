#pragma once

#include "platform/FileIo.h"

#include <QString>
#include <QStringList>

namespace mivo {

class TShipment;

// The ten sender profiles "my0.txt" … "my9.txt" in the start directory, one per sender tab:
// five lines of code page 932 text (postal code, address line 1, address line 2, name, phone),
// each ended by CR LF.
class SenderProfiles {
public:
    static constexpr int kCount = 10;

    static QString fileName(int tab);
    static QString path(const QString &startDir, int tab);

    // Loads the profile of tab into the five sender fields, all at once after the whole file is
    // read. A missing or unreadable file, one that is no regular file or one larger than
    // FileIo::kMaxSize raises EInOutError naming it and changes no field.
    static void load(const QString &startDir, int tab, TShipment &shipment);
    // Saves the five sender fields as the profile of tab, atomically: when the save fails it
    // raises EInOutError naming the file and the previous profile is still there. A name that
    // holds anything but a regular file (a folder, a FIFO, a device) is refused.
    static void save(const QString &startDir, int tab, const TShipment &shipment,
                     const FileIo::WriteDevice &writeDevice = {});

    // The format on bytes. Lines end at LF, with or without a CR before it; a CR anywhere else
    // is dropped; missing lines are empty and lines after the fifth are ignored.
    static QStringList parse(const QByteArray &content);
    // Five lines, each ended by CR LF; a CR or LF inside a field is written as a blank so the
    // fields stay on their lines.
    static QByteArray format(const QStringList &fields);

    static constexpr int kLines = 5;
};

} // namespace mivo
