#include "tools/Commands.h"

#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "print/Nk_d97Y_DotUnit.h"
#include "tools/ShipmentJson.h"
#include "tools/ToolIo.h"

namespace mivo::tool {

int runLayout(const QStringList &args)
{
    if (!args.isEmpty())
        return fail(kBadInput, QStringLiteral("layout takes no arguments"));
    TShipment shipment;
    if (const auto error = ShipmentJson::parseShipment(readStdin(), shipment))
        return fail(kBadInput, *error);
    try {
        const SlipMapping mapping = SlipMapping::fromShipment(shipment);
        QJsonArray out;
        for (const TSlipPlacement &p : TNk_d97_Dot::placements(shipment)) {
            out.append(QJsonObject{
                {QStringLiteral("no"), p.No},
                {QStringLiteral("text"), p.Text},
                {QStringLiteral("x"), p.X},
                {QStringLiteral("y"), p.Y},
                {QStringLiteral("dotX"), double(mapping.toDotX(p.X))},
                {QStringLiteral("dotY"), double(mapping.toDotY(p.Y))},
                {QStringLiteral("font"), p.FontName},
                {QStringLiteral("size"), p.FontSize},
            });
        }
        writeJson(out);
        return kOk;
    } catch (const EConvertError &e) {
        return fail(kBadInput, e.message());
    }
}

} // namespace mivo::tool
