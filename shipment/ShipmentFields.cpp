/*
 * Holds the one table that ties each field name to its member of TShipment, its settings-file key
 * and its window caption, and looks entries up by name. shipmentFields hands out the whole table
 * in window order for callers that walk every field. findShipmentField searches it by exact name,
 * and shipmentFieldCaption turns a name into text for the user, falling back to the name itself.
 * The table is static and constant, so pointers and spans into it stay valid for the whole run.
 */
#include "shipment/ShipmentFields.h"

#include <array>

namespace mivo {

namespace {

using namespace Qt::StringLiterals;
using S = TShipment;

// The element type is deduced from the ShipmentField initialisers. Each member pointer selects the
// variant alternative, and so the kind of the field. An empty settingsKey ({}) marks a field the
// settings file does not keep, such as the check boxes and the date. The captions are views of
// string literals, which live as long as the program, and entry is false only for the hidden
// printer values at the end.
const std::array kFields = {
    // Recipient.
    ShipmentField{"Edit_Zip"_L1, &S::Edit_Zip, true, "E_ZIP"_L1, u"お届け先 郵便番号"},
    ShipmentField{"Edit_Add1"_L1, &S::Edit_Add1, true, "E_AD1"_L1, u"お届け先 おところ①"},
    ShipmentField{"Edit_Add2"_L1, &S::Edit_Add2, true, "E_AD2"_L1, u"お届け先 おところ②"},
    ShipmentField{"Edit_Custo1"_L1, &S::Edit_Custo1, true, "E_CUS"_L1, u"お届け先 おなまえ"},
    ShipmentField{"Edit_tel"_L1, &S::Edit_tel, true, "E_TEL"_L1, u"お届け先 でんわ"},
    // Sender.
    ShipmentField{"CheckBox_My"_L1, &S::CheckBox_My, true, {}, u"「ご依頼主」"},
    ShipmentField{"Edit_MyZip"_L1, &S::Edit_MyZip, true, "OP023MyZip"_L1, u"ご依頼主 郵便番号"},
    ShipmentField{"Edit_MyADD1"_L1, &S::Edit_MyADD1, true, "OP023MyADD1"_L1, u"ご依頼主 おところ"},
    ShipmentField{"Edit_MyADD2"_L1, &S::Edit_MyADD2, true, "OP023MyADD2"_L1, u"ご依頼主 おところ (2行目)"},
    ShipmentField{"Edit_My"_L1, &S::Edit_My, true, "OP023My"_L1, u"ご依頼主 おなまえ"},
    ShipmentField{"Edit_MyTEL"_L1, &S::Edit_MyTEL, true, "OP023MyTEL"_L1, u"ご依頼主 でんわ"},
    // Items, dates and options.
    ShipmentField{"CheckBox_Date_1"_L1, &S::CheckBox_Date_1, true, {}, u"「日付」"},
    ShipmentField{"DateTimePicker_1"_L1, &S::DateTimePicker_1, true, {}, u"発送日"},
    ShipmentField{"Edit_de_date1"_L1, &S::Edit_de_date1, true, "E_de_date1"_L1, u"ご希望お届け日1"},
    ShipmentField{"Edit_de_date2"_L1, &S::Edit_de_date2, true, "E_de_date2"_L1, u"ご希望お届け日2"},
    ShipmentField{"Edit_de_date3"_L1, &S::Edit_de_date3, true, "E_de_date3"_L1, u"ご希望お届け日3"},
    ShipmentField{"Edit_G1"_L1, &S::Edit_G1, true, "E_G1"_L1, u"品名1"},
    ShipmentField{"Edit_G2"_L1, &S::Edit_G2, true, "E_G2"_L1, u"品名2"},
    ShipmentField{"Edit_G3"_L1, &S::Edit_G3, true, "E_G3"_L1, u"品名3"},
    ShipmentField{"CheckBox_t1"_L1, &S::CheckBox_t1, true, {}, u"時間帯 9→13時"},
    ShipmentField{"CheckBox_t2"_L1, &S::CheckBox_t2, true, {}, u"時間帯 13→15時"},
    ShipmentField{"CheckBox_t3"_L1, &S::CheckBox_t3, true, {}, u"時間帯 15→17時"},
    ShipmentField{"CheckBox_t4"_L1, &S::CheckBox_t4, true, {}, u"時間帯 17→19時"},
    ShipmentField{"CheckBox_t5"_L1, &S::CheckBox_t5, true, {}, u"時間帯 希望なし"},
    ShipmentField{"ComboBox_SEL"_L1, &S::ComboBox_SEL, true, "ComboBox_SEL"_L1, u"用紙選択"},
    ShipmentField{"ComboBox_FontSize"_L1, &S::ComboBox_FontSize, true, "Addr_Font"_L1, u"文字サイズ"},
    // Hidden values a tool may set: the printer's resolution and the feed's offsets.
    ShipmentField{"Label_dpix"_L1, &S::Label_dpix, false, {}, u"プリンタの解像度 (横)"},
    ShipmentField{"Label_dpiy"_L1, &S::Label_dpiy, false, {}, u"プリンタの解像度 (縦)"},
    ShipmentField{"Label_Prn_Top"_L1, &S::Label_Prn_Top, false, "mivo_ZELBRAprn_Top"_L1, u"上余白"},
    ShipmentField{"Label_Prn_Left"_L1, &S::Label_Prn_Left, false, "mivo_ZELBRAprn_Left"_L1, u"左余白"},
    ShipmentField{"Label_PrinterIndex"_L1, &S::Label_PrinterIndex, false, "ZELBRAprnno"_L1, u"プリンタ番号"},
};

} // namespace

std::span<const ShipmentField> shipmentFields()
{
    return kFields;
}

const ShipmentField *findShipmentField(QStringView name)
{
    // A linear, case-sensitive scan; Label_CurrentDir, the info lines, Label_Warning and the memos
    // have no entry, so their names give nullptr.
    for (const ShipmentField &f : kFields) {
        if (name == f.name)
            return &f;
    }
    return nullptr;
}

QString shipmentFieldCaption(QStringView name)
{
    const ShipmentField *field = findShipmentField(name);
    // An unknown name is shown as it stands, so the text is never empty for a non-empty name.
    return field ? field->caption.toString() : name.toString();
}

} // namespace mivo
