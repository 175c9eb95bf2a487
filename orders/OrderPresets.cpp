#include "orders/OrderPresets.h"

#include <array>

namespace mivo {

using namespace Qt::StringLiterals;

namespace {

// Each map is written from the column names the platform publishes for its order export, named
// in the comment above it. An item's name goes to 品名 alone: the slip's line holds 30
// characters, and a quantity or an option would push the name off it.
constexpr std::array kPresets = {
    // Seller Central help, "注文レポート" (order reports): the tab-separated, UTF-8 report of
    // unshipped or all orders, one row per order item, the recipient on every row.
    OrderPresets::Preset{
        "amazon"_L1, "Amazon (注文レポート, タブ区切り)", true,
        "no delivery date or time slot: the report's delivery columns are not read", R"({
  "separator": "tab",
  "fields": {
    "Edit_Zip": "{ship-postal-code}",
    "Edit_Custo1": "{recipient-name}",
    "Edit_tel": "{ship-phone-number}"
  },
  "address": "{ship-state}{ship-city}{ship-address-1} {ship-address-2} {ship-address-3}",
  "items": {"order": "{order-id}", "name": "{product-name}"}
})"},
    // Shopify Help Center, "Exporting orders" (the order CSV file's columns): comma-separated,
    // UTF-8, one row per line item; the shipping address only on an order's first row.
    OrderPresets::Preset{
        "shopify"_L1, "Shopify (注文エクスポート CSV)", false,
        "the prefecture column \"Shipping Province Name\" is not in every description; no delivery date or slot "
        "in the export",
        R"({
  "separator": "comma",
  "fields": {
    "Edit_Zip": "{Shipping Zip}",
    "Edit_Custo1": "{Shipping Name}",
    "Edit_tel": "{Shipping Phone}"
  },
  "address": "{Shipping Province Name}{Shipping City}{Shipping Address1} {Shipping Address2}",
  "items": {"order": "{Name}", "name": "{Lineitem name}"}
})"},
    // Yahoo!ショッピング, ストアクリエイターPro help and the order information API's field
    // list (Ship... fields, ShipRequestDate, ShipRequestTime; items by Title): an order file
    // with its items joined, one row per item. The form's boxes take only 午前中 of the
    // platform's time slots; any other is refused, row by row.
    OrderPresets::Preset{
        "yahoo"_L1, "Yahoo!ショッピング (注文データ CSV)", false,
        "column names from the order field list; no downloaded file seen", R"({
  "fields": {
    "Edit_Zip": "{ShipZipCode}",
    "Edit_Custo1": "{ShipLastName} {ShipFirstName}",
    "Edit_tel": "{ShipPhoneNumber}"
  },
  "address": "{ShipPrefecture}{ShipCity}{ShipAddress1} {ShipAddress2}",
  "items": {"order": "{OrderId}", "name": "{Title}"},
  "slot": {"value": "{ShipRequestTime}", "table": {"午前中": "CheckBox_t1", "指定なし": null}},
  "date": {"value": "{ShipRequestDate}", "formats": ["yyyyMMdd", "yyyy/M/d", "yyyy-M-d"]}
})"},
    // MakeShop's manual, "受注データのダウンロード" (a download of chosen order items): the
    // shop picks these items, in any order, and offers its buyers the form's own time slots.
    OrderPresets::Preset{
        "makeshop"_L1, "MakeShop (受注データ CSV)", false,
        "a template to set up in the shop: pick 注文番号, 配送先郵便番号, 配送先住所, 配送先氏名, 配送先電話番号, "
        "商品名, 配送希望日, 配送時間帯; offer the slots 午前中, 13時～15時, 15時～17時, 17時～19時",
        R"({
  "fields": {
    "Edit_Zip": "{配送先郵便番号}",
    "Edit_Custo1": "{配送先氏名}",
    "Edit_tel": "{配送先電話番号}"
  },
  "address": "{配送先住所}",
  "items": {"order": "{注文番号}", "name": "{商品名}"},
  "slot": {"value": "{配送時間帯}", "table": {
    "午前中": "CheckBox_t1", "9時～13時": "CheckBox_t1", "9:00～13:00": "CheckBox_t1",
    "13時～15時": "CheckBox_t2", "13:00～15:00": "CheckBox_t2",
    "15時～17時": "CheckBox_t3", "15:00～17:00": "CheckBox_t3",
    "17時～19時": "CheckBox_t4", "17:00～19:00": "CheckBox_t4",
    "希望なし": "CheckBox_t5", "指定なし": null}},
  "date": {"value": "{配送希望日}", "formats": ["yyyy/M/d", "yyyy-M-d", "yyyy年M月d日"]}
})"},
};

} // namespace

std::span<const OrderPresets::Preset> OrderPresets::all()
{
    return kPresets;
}

const OrderPresets::Preset *OrderPresets::find(QStringView name)
{
    for (const Preset &p : kPresets) {
        if (name == p.name)
            return &p;
    }
    return nullptr;
}

std::optional<ColumnMap> OrderPresets::load(QStringView name)
{
    const Preset *preset = find(name);
    if (!preset)
        return std::nullopt;
    ColumnMap map;
    map.name = u"preset %1"_s.arg(preset->name);
    map.japaneseName = shownTitle(*preset);
    // The shipped maps are checked by the tests; a fault here is a fault of the program.
    if (ColumnMap::parse(preset->json, map))
        return std::nullopt;
    return map;
}

QString OrderPresets::shownTitle(const Preset &preset)
{
    const QString title = QString::fromUtf8(preset.title);
    return preset.confirmed ? title : title + u" (列名未確認)"_s;
}

QString OrderPresets::listing()
{
    QString out;
    for (const Preset &p : kPresets) {
        out += u"%1  %2\n"_s.arg(QString(p.name).leftJustified(9), shownTitle(p));
        const QString note = QString::fromUtf8(p.note);
        if (!p.confirmed)
            out += u"           unconfirmed: %1\n"_s.arg(note);
        else if (!note.isEmpty())
            out += u"           %1\n"_s.arg(note);
    }
    return out;
}

} // namespace mivo
