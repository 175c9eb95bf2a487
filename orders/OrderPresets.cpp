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
  "items": {"order": "{order-id}", "name": "{product-name}", "id": "{?order-item-id}",
            "quantity": "{?quantity-purchased}"}
})"},
    // Shopify Help Center, "Exporting orders" (the order CSV file's columns): comma-separated,
    // UTF-8, one row per line item; the shipping address only on an order's first row. Older
    // exports lack "Shipping Province Name" and give the prefecture in "Shipping Province" alone,
    // as a name or as its code (JP-13).
    OrderPresets::Preset{
        "shopify"_L1, "Shopify (注文エクスポート CSV)", false,
        "the prefecture column \"Shipping Province Name\" is not in every description (without it, \"Shipping "
        "Province\" is read); no delivery date or slot in the export",
        R"({
  "separator": "comma",
  "fields": {
    "Edit_Zip": "{Shipping Zip}",
    "Edit_Custo1": "{Shipping Name}",
    "Edit_tel": "{Shipping Phone}"
  },
  "address": "{Shipping Province Name|Shipping Province}{Shipping City}{Shipping Address1} {Shipping Address2}",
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
    // Rakuten RMS, the order CSV of 楽天ペイ受注 (受注CSV), by the column names public order
    // readers take from it: Shift_JIS, one row per item with the destination on each, the
    // postal code and the phone split into parts.
    OrderPresets::Preset{
        "rakuten"_L1, "楽天市場 (RMS 受注CSV)", false,
        "column names from public order readers; no downloaded file seen", R"({
  "separator": "comma",
  "fields": {
    "Edit_Zip": "{送付先郵便番号1}-{送付先郵便番号2}",
    "Edit_Custo1": "{送付先姓} {送付先名}",
    "Edit_tel": "{送付先電話番号1}-{送付先電話番号2}-{送付先電話番号3}"
  },
  "address": "{送付先住所都道府県}{送付先住所郡市区}{送付先住所それ以降の住所}",
  "items": {"order": "{注文番号}", "name": "{商品名}"},
  "slot": {"value": "{お届け時間帯}"},
  "date": {"value": "{お届け日指定}", "formats": ["yyyy-M-d", "yyyy/M/d", "yyyyMMdd"]}
})"},
    // BASE, the order CSV a shop downloads (注文管理), by the whole header line a public reader
    // of it writes out: Shift_JIS, one row per item; an item is its name and its variation.
    OrderPresets::Preset{
        "base"_L1, "BASE (注文CSV)", false,
        "column names from a public reader's header line; no downloaded file seen", R"({
  "separator": "comma",
  "fields": {
    "Edit_Zip": "{郵便番号(配送先)}",
    "Edit_Custo1": "{氏(配送先)} {名(配送先)}",
    "Edit_tel": "{電話番号(配送先)}"
  },
  "address": "{都道府県(配送先)}{住所(配送先)} {住所2(配送先)}",
  "items": {"order": "{注文ID}", "name": "{商品名} {バリエーション}"},
  "slot": {"value": "{配送時間帯}"},
  "date": {"value": "{配送日}", "formats": ["yyyy-M-d", "yyyy/M/d", "yyyyMMdd"]}
})"},
    // カラーミーショップ, the order download sales_all.csv, by the column names public readers
    // take from it: Shift_JIS, one row per item bought; an order sent to two places has a
    // delivery ID (配送先ID) for each, and each is a parcel. 設定なし where nothing was chosen.
    OrderPresets::Preset{
        "colorme"_L1, "カラーミーショップ (受注CSV sales_all)", false,
        "column names from public order readers; no downloaded file seen", R"({
  "separator": "comma",
  "fields": {
    "Edit_Zip": "{配送先 郵便番号}",
    "Edit_Custo1": "{配送先 名前}",
    "Edit_tel": "{配送先 電話番号}"
  },
  "address": "{配送先 都道府県名}{配送先 住所}",
  "items": {"order": "{売上ID}/{?配送先ID}", "name": "{購入商品 商品名}"},
  "slot": {"value": "{配送希望時間}"},
  "date": {"value": "{配送希望日}", "formats": ["yyyy-M-d", "yyyy/M/d", "yyyy年M月d日"]}
})"},
    // Qoo10, the shipping request CSV (配送要請) of the seller's order management, by the column
    // names public importers read: one row per item, a cart (カート番号) one parcel; the address
    // one field from the prefecture on; "-" for a phone not given. No time slot column.
    OrderPresets::Preset{
        "qoo10"_L1, "Qoo10 (配送要請CSV)", false,
        "column names from public importers; no downloaded file seen", R"({
  "separator": "comma",
  "empty": ["-"],
  "fields": {
    "Edit_Zip": "{郵便番号}",
    "Edit_Custo1": "{受取人名}",
    "Edit_tel": ["{受取人電話番号}", "{受取人携帯電話番号}"]
  },
  "address": {"value": "{住所}", "split": "city"},
  "items": {"order": "{カート番号}", "name": "{商品名} {オプション情報}"},
  "date": {"value": "{お届け希望日}", "formats": ["yyyy-M-d", "yyyy/M/d", "yyyyMMdd"]}
})"},
};

// Platforms whose order export is known by its English API fields only, or not at all: named
// in the lists so that a shop finds its platform, but without a map, since none is guessed.
constexpr std::array kPending = {
    OrderPresets::Pending{"aupay"_L1, "au PAY マーケット",
                          "the order CSV's Japanese column names are not known (only the API's field names)"},
    OrderPresets::Pending{"stores"_L1, "STORES", "no order export seen"},
};

} // namespace

std::span<const OrderPresets::Preset> OrderPresets::all()
{
    return kPresets;
}

std::span<const OrderPresets::Pending> OrderPresets::pending()
{
    return kPending;
}

const OrderPresets::Pending *OrderPresets::findPending(QStringView name)
{
    for (const Pending &p : kPending) {
        if (name == p.name)
            return &p;
    }
    return nullptr;
}

QString OrderPresets::shownTitle(const Pending &pending)
{
    return QString::fromUtf8(pending.title) + u" (未対応)"_s;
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
    map.preset = preset->name;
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
    for (const Pending &p : kPending) {
        out += u"%1  %2\n"_s.arg(QString(p.name).leftJustified(9), shownTitle(p));
        out += u"           not yet available: %1\n"_s.arg(QString::fromUtf8(p.note));
    }
    return out;
}

} // namespace mivo
