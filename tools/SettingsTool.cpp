#include "tools/Commands.h"

#include "shipment/SettingsFile.h"
#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "platform/ProfileFile.h"
#include "tools/ShipmentJson.h"
#include "tools/ToolIo.h"

#include <QFileInfo>

namespace mivo::tool {

// Reads a settings file as the start sequence does and prints the shipment it gives, with the
// printer number and offsets the file holds.
int runSettings(const QStringList &args)
{
    if (args.size() != 1)
        return fail(kBadInput, QStringLiteral("settings takes one argument: the settings file"));
    const QString &path = args.first();
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fail(kBadInput, QStringLiteral("%1 is not a file").arg(path));
    if (!info.exists())
        fail(kOk, QStringLiteral("%1 does not exist; every key takes its default").arg(path));

    TShipment shipment;
    try {
        SettingsFile::read(ProfileFile(path), shipment);
    } catch (const EInOutError &e) {
        return fail(kFailed, e.message());
    }
    writeJson(ShipmentJson::toJson(shipment));
    return kOk;
}

} // namespace mivo::tool
