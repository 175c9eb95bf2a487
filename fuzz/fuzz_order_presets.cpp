// A shop's order list read with no map or with each shipped preset (the first byte chooses):
// any bytes give shipments or errors, never both and never neither; every slip has at most one
// time slot, and an address laid over the two lines leaves no more than a line on the first.
#include "FuzzCheck.h"

#include "orders/OrderList.h"
#include "orders/OrderPresets.h"
#include "orders/OrderValues.h"

#include <cstdint>

using namespace mivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const auto presets = OrderPresets::all();
    const std::size_t choice = data[0] % (presets.size() + 1);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    ColumnMap map;
    if (choice > 0) {
        const std::optional<ColumnMap> preset = OrderPresets::load(QString(presets[choice - 1].name));
        MIVO_FUZZ_CHECK(preset.has_value(), "preset", QString(presets[choice - 1].name));
        map = *preset;
    }
    const OrderList::Result r = OrderList::parse(bytes, TShipment(), map);
    MIVO_FUZZ_CHECK(r.errors.isEmpty() != r.shipments.empty(), "input", bytes);
    for (const TShipment &s : r.shipments) {
        const int boxes = s.CheckBox_t1 + s.CheckBox_t2 + s.CheckBox_t3 + s.CheckBox_t4 + s.CheckBox_t5;
        MIVO_FUZZ_CHECK(boxes <= 1, "input", bytes);
        MIVO_FUZZ_CHECK(!map.address || s.Edit_Add1.size() <= OrderValues::kAddressLine, "input", bytes,
                        "Edit_Add1", s.Edit_Add1);
    }
    return 0;
}
