#pragma once

#include <QString>

namespace mivo {

class ProfileFile;
class TShipment;

// The settings file "mivo_ZELBRA_Ne.ini" in the start directory: the shipment being prepared,
// carried from one run to the next, in the one section "mivo_ZELBRAprn".
class SettingsFile {
public:
    // The start directory joined with the file name by "/".
    static QString path(const QString &startDir);
    static QString section() { return QStringLiteral("mivo_ZELBRAprn"); }

    // Reads every key in the start sequence's order, each straight into its field, so the
    // postal code and phone pass through their half-width conversion as they arrive. A missing
    // file, section or key gives the key's default. The printer number and offsets go into
    // Label_PrinterIndex, Label_Prn_Top and Label_Prn_Left as decimal text. A file that exists
    // but cannot be read raises EInOutError naming it before any field changes. Being the first
    // thing the start does with the folder, it also removes the temporary files of a save that
    // was killed (FileIo::removeStaleTemporaries).
    static void read(const ProfileFile &file, TShipment &shipment);

    // Writes the shutdown keys in their order to the content in memory and replaces the file
    // once, so a kill leaves the old file or the new one, never a mix. A failure raises
    // EInOutError naming the file; the write of the first key is then the one that failed, and
    // none of the keys reached the file.
    static void write(const TShipment &shipment, ProfileFile &file);
};

} // namespace mivo
