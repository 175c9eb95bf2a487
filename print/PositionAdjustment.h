#pragma once

#include "platform/FileIo.h"

#include <QString>

namespace mivo {

class NumTextModel;
class TShipment;

// The print position dialog without its window: the two offsets of the current paper feed as
// the dialog shows them, and storing what the user typed into the feed's section of the
// registration file and into the shipment, which the next slip is drawn with.
class PositionAdjustment {
public:
    struct Offsets {
        QString top;
        QString left;
    };
    enum class Result { StayOpen, Close };

    explicit PositionAdjustment(TShipment &shipment, FileIo::WriteDevice writeDevice = {});

    // The number settings of both offset fields: whole printer dots, either sign, silent on a
    // refused key.
    static void setUpOffsetModel(NumTextModel &model);
    // Text as an offset field turns it when it is assigned: "0012" gives "12", "1.5" gives "1",
    // text that does not begin with a number gives "".
    static QString offsetText(const QString &text);

    // What the fields show on every opening: the shipment's offsets, normalised by the fields.
    Offsets FormShow() const;

    // The feed whose section a store writes: the one current when the button is pressed,
    // whatever happens while its question is open.
    QString section() const;
    // Writes the feed's printer name and number and the two offsets into section, then takes
    // the offsets into the shipment. A failing write raises EInOutError naming the file and
    // leaves the shipment's offsets as they were. The question before it is the session's.
    void store(const QString &section, const QString &top, const QString &left);

    // The registration file this dialog writes.
    QString filePath() const;

    static QString questionText();
    // The offsets' unit and the millimetres the typed offsets make at the printer's resolution
    // (0: not known).
    static QString unitNote(int xDpi, int yDpi, const QString &top, const QString &left);

private:
    TShipment &m_shipment;
    FileIo::WriteDevice m_writeDevice;
};

// The print position dialog as the session sees it, as the printer setup dialog is seen through
// TNkPrinterSetupDialog: shown modally on the session's adjustment, returning when it is hidden
// again. Its store button runs through the session's error guard.
class TPositionDialog {
public:
    virtual ~TPositionDialog() = default;
    virtual void execute(PositionAdjustment &adjustment) = 0;
    // The extended mode's word on the unit: dots per inch of the printer the offsets are for
    // (0 when it could not be asked). A dialog that shows no unit ignores it.
    virtual void showUnit(int xDpi, int yDpi) { (void)xDpi, (void)yDpi; }
};

} // namespace mivo
