/*
 * Holds the fixed texts of the general help and puts them together with each command's block from
 * the command table. The order is: introduction, one block for each command in table order, the
 * shipment keys, then the exit status. exitStatus is also used by CommandLine::printHelp, so each
 * command's help ends the same way as the general help.
 */
#include "tools/Help.h"

#include "tools/CommandLine.h"

#include "mivo_version.h"

#include <cstdio>

namespace mivo::tool {

namespace {

const char kIntro[] = R"(usage: mivo_tool COMMAND [ARGUMENTS]
       mivo_tool --help | --version
       mivo_tool COMMAND --help

Works on one Yu-Pack delivery slip without a window. A shipment is one JSON
object whose keys are the slip's field names (listed below); an absent key keeps
its start value. Texts are UTF-8. Results are JSON on standard output, messages
go to standard error.

Commands:
)";

const char kShipmentKeys[] = R"(Shipment keys (an example: tests/data/sample_shipment.json in the sources):
  texts    Edit_Zip Edit_Add1 Edit_Add2 Edit_Custo1 Edit_tel; the sender's
           Edit_MyZip Edit_MyADD1 Edit_MyADD2 Edit_My Edit_MyTEL; the delivery
           date Edit_de_date1 Edit_de_date2 Edit_de_date3; the goods Edit_G1
           Edit_G2 Edit_G3; the printer Label_PrinterIndex, its resolution
           Label_dpix Label_dpiy and its offsets in dots Label_Prn_Top
           Label_Prn_Left
  flags    CheckBox_My CheckBox_Date_1 CheckBox_t1 to CheckBox_t5: true or false
  choices  ComboBox_SEL (0 手差し, 1 連続), ComboBox_FontSize (0, 1, 2 for 10,
           11, 12 points): the position, -1 for none
  date     DateTimePicker_1: "yyyy-MM-dd"
)";

const char kExitStatus[] = R"(Exit status:
  0  done (for print and batch: the pages were handed to the queue or written
     to the file)
  1  the work failed: printer, print service or file
  2  unusable input: arguments, JSON, a key of the wrong type, values that are
     no numbers
)";

} // namespace

QString exitStatus()
{
    return QString::fromUtf8(kExitStatus);
}

// Each command block is followed by a blank line. The whole text is converted to UTF-8 once and
// written with a single fputs.
int printHelp()
{
    QString text = QString::fromUtf8(kIntro);
    for (const CommandRow &c : CommandLine::commands())
        text += CommandLine::helpBlock(c) + u'\n';
    text += QString::fromUtf8(kShipmentKeys) + u'\n' + exitStatus();
    std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}

int printVersion()
{
    // MIVO_VERSION must be a string literal, since it is joined to the prefix at compile time.
    std::puts("mivo_tool " MIVO_VERSION);
    return 0;
}

} // namespace mivo::tool
