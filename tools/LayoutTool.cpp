#include "tools/Commands.h"

#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "print/Nk_d97Y_DotUnit.h"
#include "tools/ShipmentInput.h"
#include "tools/ToolIo.h"

namespace mivo::tool {

// The placements of the slip with their printer dots at the resolution and offsets the JSON
// gives. The geometry is checked as printing checks it, so what the layout shows is what a
// print would draw, and what printing refuses is refused here.
int runLayout(const QStringList &args)
{
    if (!args.isEmpty())
        return fail(kBadInput, QStringLiteral("layout takes no arguments"));
    TShipment shipment;
    if (const auto error = tool::readShipment(shipment, tool::Geometry::All))
        return fail(error->code, error->message);
    try {
        const std::vector<TSlipPlacement> list = TNk_d97_Dot::placements(shipment);
        const std::vector<DevicePoint> dots = TNk_d97_Dot::devicePositions(shipment, list);
        QJsonArray out;
        for (size_t i = 0; i < list.size(); ++i) {
            const TSlipPlacement &p = list[i];
            out.append(QJsonObject{
                {QStringLiteral("no"), p.No},
                {QStringLiteral("text"), p.Text},
                {QStringLiteral("x"), p.X},
                {QStringLiteral("y"), p.Y},
                {QStringLiteral("dotX"), dots[i].X},
                {QStringLiteral("dotY"), dots[i].Y},
                {QStringLiteral("font"), p.FontName},
                {QStringLiteral("size"), p.FontSize},
            });
        }
        return writeJson(out);
    } catch (const EConvertError &e) {
        return fail(kBadInput, e.message());
    }
}

} // namespace mivo::tool
