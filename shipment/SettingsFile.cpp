#include "shipment/SettingsFile.h"

#include "shipment/Shipment.h"
#include "shipment/ShipmentFields.h"
#include "platform/Convert.h"
#include "platform/FileIo.h"
#include "platform/ProfileFile.h"

#include <QFileInfo>

#include <array>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace mivo {

namespace {

using S = TShipment;

// The file's own orders (it is a file format): the start sequence reads the keys in this order,
// the shutdown writes them in the other. The key names come from the field table.
const std::array<ShipmentMember, 21> kReadOrder = {
    &S::Label_PrinterIndex, &S::Label_Prn_Top, &S::Label_Prn_Left, &S::ComboBox_FontSize,
    &S::Edit_My,            &S::Edit_MyZip,    &S::Edit_MyADD1,    &S::Edit_MyADD2,
    &S::Edit_MyTEL,         &S::Edit_Zip,      &S::Edit_Add1,      &S::Edit_Add2,
    &S::Edit_Custo1,        &S::Edit_tel,      &S::Edit_G1,        &S::Edit_G2,
    &S::Edit_G3,            &S::Edit_de_date1, &S::Edit_de_date2,  &S::Edit_de_date3,
    &S::ComboBox_SEL,
};

const std::array<ShipmentMember, 18> kWriteOrder = {
    &S::ComboBox_FontSize, &S::Edit_Zip,       &S::Edit_Add1,     &S::Edit_Add2,     &S::Edit_Custo1,
    &S::Edit_tel,          &S::Edit_G1,        &S::Edit_G2,       &S::Edit_G3,       &S::Edit_de_date1,
    &S::Edit_de_date2,     &S::Edit_de_date3,  &S::Edit_My,       &S::Edit_MyZip,    &S::Edit_MyADD1,
    &S::Edit_MyADD2,       &S::Edit_MyTEL,     &S::ComboBox_SEL,
};

const ShipmentField &fieldOf(const ShipmentMember &member)
{
    for (const ShipmentField &field : shipmentFields()) {
        if (field.member == member && !field.settingsKey.isEmpty())
            return field;
    }
    throw std::logic_error("a settings key without its field");
}

qsizetype choiceCount(int S::*member)
{
    return member == &S::ComboBox_SEL ? S::paperFeedNames().size() : S::fontSizeNames().size();
}

// A choice is stored as its position; a position the list does not have means no selection.
int choiceFromFile(int stored, qsizetype count)
{
    return stored >= 0 && stored < count ? stored : -1;
}

} // namespace

QString SettingsFile::path(const QString &startDir)
{
    return startDir + QStringLiteral("/mivo_ZELBRA_Ne.ini");
}

void SettingsFile::read(const ProfileFile &file, TShipment &s)
{
    // The start is where the temporary files of a save that was killed are cleared away.
    FileIo::removeStaleTemporaries(QFileInfo(file.path()).path());
    const QByteArray content = file.load();
    const QString sec = section();
    // A fresh record holds every key's default.
    const TShipment defaults;
    for (const ShipmentMember &member : kReadOrder) {
        const ShipmentField &field = fieldOf(member);
        const QString key = field.settingsKey;
        std::visit(
            [&](auto m) {
                using Member = decltype(m);
                if constexpr (std::is_same_v<Member, int S::*>) {
                    s.*m = choiceFromFile(ProfileFile::integerIn(content, sec, key, defaults.*m), choiceCount(m));
                } else if constexpr (std::is_same_v<Member, HalfWidthText S::*>) {
                    s.*m = ProfileFile::stringIn(content, sec, key, QString());
                } else if constexpr (std::is_same_v<Member, QString S::*>) {
                    // The hidden printer values are integers in the file and decimal text in the
                    // record.
                    s.*m = field.entry ? ProfileFile::stringIn(content, sec, key, QString())
                                       : QString::number(ProfileFile::integerIn(content, sec, key,
                                                                                 strToInt(defaults.*m)));
                }
            },
            member);
    }
}

void SettingsFile::write(const TShipment &s, ProfileFile &file)
{
    ProfileFile::KeyValues keyValues;
    for (const ShipmentMember &member : kWriteOrder) {
        const QString key = fieldOf(member).settingsKey;
        std::visit(
            [&](auto m) {
                using Member = decltype(m);
                if constexpr (std::is_same_v<Member, int S::*>)
                    keyValues.append({key, QString::number(choiceFromFile(s.*m, choiceCount(m)))});
                else if constexpr (std::is_same_v<Member, HalfWidthText S::*> || std::is_same_v<Member, QString S::*>)
                    keyValues.append({key, QString(s.*m)});
            },
            member);
    }
    file.writeStrings(section(), keyValues);
}

} // namespace mivo
