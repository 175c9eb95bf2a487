#include "shipment/SettingsFile.h"

#include "shipment/Shipment.h"
#include "platform/ProfileFile.h"

namespace mivo {

namespace {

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
    const QByteArray content = file.load();
    const QString sec = section();
    const auto text = [&](QStringView key) { return ProfileFile::stringIn(content, sec, key, QString()); };
    const auto integer = [&](QStringView key, int defaultValue) {
        return ProfileFile::integerIn(content, sec, key, defaultValue);
    };

    s.Label_PrinterIndex = QString::number(integer(u"ZELBRAprnno", -1));
    s.Label_Prn_Top = QString::number(integer(u"mivo_ZELBRAprn_Top", 0));
    s.Label_Prn_Left = QString::number(integer(u"mivo_ZELBRAprn_Left", 0));
    s.ComboBox_FontSize = choiceFromFile(integer(u"Addr_Font", 1), TShipment::fontSizeNames().size());
    s.Edit_My = text(u"OP023My");
    s.Edit_MyZip = text(u"OP023MyZip");
    s.Edit_MyADD1 = text(u"OP023MyADD1");
    s.Edit_MyADD2 = text(u"OP023MyADD2");
    s.Edit_MyTEL = text(u"OP023MyTEL");
    s.Edit_Zip = text(u"E_ZIP");
    s.Edit_Add1 = text(u"E_AD1");
    s.Edit_Add2 = text(u"E_AD2");
    s.Edit_Custo1 = text(u"E_CUS");
    s.Edit_tel = text(u"E_TEL");
    s.Edit_G1 = text(u"E_G1");
    s.Edit_G2 = text(u"E_G2");
    s.Edit_G3 = text(u"E_G3");
    s.Edit_de_date1 = text(u"E_de_date1");
    s.Edit_de_date2 = text(u"E_de_date2");
    s.Edit_de_date3 = text(u"E_de_date3");
    s.ComboBox_SEL = choiceFromFile(integer(u"ComboBox_SEL", 0), TShipment::paperFeedNames().size());
}

void SettingsFile::write(const TShipment &s, ProfileFile &file)
{
    const QString sec = section();
    // Each key reaches the file at once; only the last one waits for the disk, which covers
    // the writes before it (eighteen waits would make the shutdown noticeably slow).
    const auto later = FileIo::Sync::Later;
    const auto text = [&](QStringView key, const QString &value) { file.writeString(sec, key, value, later); };

    file.writeInteger(sec, u"Addr_Font", choiceFromFile(s.ComboBox_FontSize, TShipment::fontSizeNames().size()), later);
    text(u"E_ZIP", s.Edit_Zip);
    text(u"E_AD1", s.Edit_Add1);
    text(u"E_AD2", s.Edit_Add2);
    text(u"E_CUS", s.Edit_Custo1);
    text(u"E_TEL", s.Edit_tel);
    text(u"E_G1", s.Edit_G1);
    text(u"E_G2", s.Edit_G2);
    text(u"E_G3", s.Edit_G3);
    text(u"E_de_date1", s.Edit_de_date1);
    text(u"E_de_date2", s.Edit_de_date2);
    text(u"E_de_date3", s.Edit_de_date3);
    text(u"OP023My", s.Edit_My);
    text(u"OP023MyZip", s.Edit_MyZip);
    text(u"OP023MyADD1", s.Edit_MyADD1);
    text(u"OP023MyADD2", s.Edit_MyADD2);
    text(u"OP023MyTEL", s.Edit_MyTEL);
    file.writeInteger(sec, u"ComboBox_SEL", choiceFromFile(s.ComboBox_SEL, TShipment::paperFeedNames().size()),
                      FileIo::Sync::Now);
}

} // namespace mivo
