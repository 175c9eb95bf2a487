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
    // Label_PrinterIndex, Label_Prn_Top and Label_Prn_Left as decimal text.
    static void read(const ProfileFile &file, TShipment &shipment);

    // Writes the shutdown keys in their order, each at once; the first failing key raises
    // EInOutError naming the file and the keys after it are not written.
    static void write(const TShipment &shipment, ProfileFile &file);
};

} // namespace mivo
