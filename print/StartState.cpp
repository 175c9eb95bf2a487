/*
 * Sets a shipment to what the program shows at start in one directory: today's date and the
 * cleaned directory first, then cleared fields, that directory's settings file, printer selection
 * and feed registration, and last one tab's sender profile. The overload that returns a shipment
 * runs the same steps on a shipment and registration of its own.
 */
#include "print/StartState.h"

#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "print/PrinterRegistration.h"
#include "shipment/SenderProfiles.h"
#include "shipment/SettingsFile.h"
#include "shipment/Shipment.h"

#include <QDir>
#include <QFileInfo>

namespace mivo {

void StartState::load(TShipment &s, PrinterRegistration &registration, const QString &startDir, int senderTab,
                      Sender sender)
{
    s.DateTimePicker_1 = Clock::today();
    // Without a trailing separator; a root keeps its own.
    s.Label_CurrentDir = QDir::cleanPath(startDir);
    s.Edit_Cls();
    s.Edit_Cls_My();
    s.Memo1.clear();
    s.Memo2.clear();
    // The settings path is built from Label_CurrentDir, so the directory has to be set above
    // before this read.
    SettingsFile::read(ProfileFile(SettingsFile::path(s.Label_CurrentDir)), s);
    registration.SpeedButton_PRNSETClick();
    registration.ComboBox_SELChange();
    // A stored choice the list lacks: the lookup above already ran with no feed name.
    if (s.ComboBox_SEL < 0 || s.ComboBox_SEL >= TShipment::paperFeedNames().size())
        s.ComboBox_SEL = 0;
    if (sender == Sender::Required || QFileInfo::exists(SenderProfiles::path(s.Label_CurrentDir, senderTab)))
        SenderProfiles::load(s.Label_CurrentDir, senderTab, s);
}

TShipment StartState::load(TNkPrinter &printer, const QString &startDir, int senderTab)
{
    TShipment shipment;
    PrinterRegistration registration(shipment, printer);
    // The default Sender::Required applies here, so a sender profile never saved raises.
    load(shipment, registration, startDir, senderTab);
    return shipment;
}

} // namespace mivo
