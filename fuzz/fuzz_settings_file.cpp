// The settings file: any content gives a shipment whose every field is usable (choices within
// their lists, numbers that parse, half-width fields already half-width), and reading through
// the file gives what the same rules give on the bytes.
#include "FuzzCheck.h"

#include "platform/Convert.h"
#include "platform/ProfileFile.h"
#include "shipment/SettingsFile.h"
#include "shipment/Shipment.h"
#include "shipment/ZenToHan.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using namespace mivo;

namespace {

// One folder for the whole run; each input replaces the one file in it.
const QString &settingsPath()
{
    static QTemporaryDir dir;
    static const QString path = SettingsFile::path(dir.path());
    return path;
}

bool isChoice(int value, qsizetype count) { return value == -1 || (value >= 0 && value < count); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        // A new file each time rather than a truncated one: ext4 flushes a file that is
        // truncated and written again when it is closed, which would make each run wait.
        QFile::remove(settingsPath());
        QFile file(settingsPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(content) != content.size())
            std::abort();
    }
    TShipment s;
    SettingsFile::read(ProfileFile(settingsPath()), s);

    MIVO_FUZZ_CHECK(isChoice(s.ComboBox_FontSize, TShipment::fontSizeNames().size()), "content", content);
    MIVO_FUZZ_CHECK(isChoice(s.ComboBox_SEL, TShipment::paperFeedNames().size()), "content", content);
    for (const QString *number : {&s.Label_PrinterIndex, &s.Label_Prn_Top, &s.Label_Prn_Left})
        MIVO_FUZZ_CHECK(tryStrToInt(*number).has_value(), "number", *number);
    for (const HalfWidthText *half : {&s.Edit_Zip, &s.Edit_tel})
        MIVO_FUZZ_CHECK(ZenToHan(half->text()) == half->text(), "field", half->text());
    for (const QString *text : {&s.Edit_My, &s.Edit_MyZip, &s.Edit_MyADD1, &s.Edit_MyADD2, &s.Edit_MyTEL,
                                &s.Edit_Add1, &s.Edit_Add2, &s.Edit_Custo1, &s.Edit_G1, &s.Edit_G2, &s.Edit_G3,
                                &s.Edit_de_date1, &s.Edit_de_date2, &s.Edit_de_date3})
        MIVO_FUZZ_CHECK(text->size() <= ProfileFile::kMaxValueLength, "field", *text);

    const QString section = SettingsFile::section();
    MIVO_FUZZ_CHECK(s.Edit_MyADD1 == ProfileFile::stringIn(content, section, u"OP023MyADD1", QString()),
                    "field", s.Edit_MyADD1, "content", content);
    MIVO_FUZZ_CHECK(s.Edit_Custo1 == ProfileFile::stringIn(content, section, u"E_CUS", QString()),
                    "field", s.Edit_Custo1, "content", content);
    return 0;
}
