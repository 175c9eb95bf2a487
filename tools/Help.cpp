#include "tools/Help.h"

#include "mivo_version.h"

#include <cstdio>

namespace mivo::tool {

namespace {

// Kept beside the commands' own messages: a change of input, output or exit code belongs here
// too, and in the manual page (packaging/mivo_tool.1).
const char kHelp[] = R"(usage: mivo_tool COMMAND [ARGUMENTS]
       mivo_tool --help | --version

Works on one Yu-Pack delivery slip without a window. A shipment is one JSON
object whose keys are the slip's field names (listed below); an absent key keeps
its start value. Texts are UTF-8. Results are JSON on standard output, messages
go to standard error.

Commands:
  layout < shipment.json
      The slip's placements: a JSON array of objects with the entry's number
      "no", the "text", its position "x"/"y" in slip units (1/160 inch), the
      same in printer dots "dotX"/"dotY" (from the shipment's resolution and
      offsets), the "font" and its "size" in points.

  print [--printer NAME | --pdf FILE] < shipment.json
      Prints the slip without asking: on the print service's default printer,
      on the queue NAME (an unknown name is an error, never another queue), or
      into the PDF file FILE. Writes a JSON object with "printer" and "job" (the
      print job's number) or "file" (its absolute path), and the resolution
      printed at, "Label_dpix" and "Label_dpiy".

  preview [--png FILE] [--dpi N] < shipment.json
      Draws the slip as a print would draw it, at N dots per inch (default
      300, from 50 to 1200), on a white page of the slip form (8.5 x 4 inches),
      and writes it as PNG: into FILE, with a JSON object giving its "file",
      "dpi", "width" and "height" in pixels; without --png, the PNG itself on
      standard output (refused when that is a terminal). The shipment's
      Label_dpix and Label_dpiy are replaced by N, as a printer's would be.

  batch [--printer NAME | --pdf FILE] [--start-dir DIR] [--sender N]
        [--columns MAP.json] [--check] ORDERS.csv
      Prints a shop's order list (CSV, UTF-8 or code page 932) as one job with
      one page per row, in the file's order. Every row is checked first: any
      bad row stops the batch before anything is printed, with every bad row
      listed. --check only checks. Progress goes to standard error when it is
      a terminal. Each row is built on what the program would show at start in
      the folder DIR (default: the current one): the printer, paper feed and
      offsets of its settings and registration files, and the sender profile
      of tab N (1 to 10, default 1), which must exist. Without --printer or
      --pdf the job goes to the printer registered for the feed.

  journal [--start-dir DIR] [--since DATE] [--search TEXT] [--csv]
  journal [--start-dir DIR] --reprint ID [--printer NAME | --pdf FILE]
  journal [--start-dir DIR] --forget-before DATE
      The journal of printed slips, mivo_journal.sqlite in DIR (default: the
      current folder), where print and batch add an entry for each slip unless
      given --no-journal (print journals into the current folder). Lists the
      entries newest first as a JSON array (--csv: CSV in UTF-8 with a byte
      order mark), those printed since DATE (yyyy-MM-dd) and those whose name,
      phone, postal code, address or item holds TEXT (full- and half-width
      alike, a phone with or without hyphens). --reprint prints entry ID again
      as it was and journals it as a reprint; --forget-before deletes the
      entries printed before DATE and gives their space back.

  settings FILE
      Reads the settings file FILE (code page 932) as the program does at
      start-up and writes the shipment it gives. A missing file is reported on
      standard error and every key takes its start value.

  transfer < pasted.txt
      Splits pasted text, such as an order mail, into the recipient's fields:
      a JSON object with "Edit_Zip", "Edit_Add1", "Edit_Add2", "Edit_Custo1",
      "Edit_tel", "Label_Warning", the remaining lines "Memo1", and "message"
      (null, or why nothing was transferred).

Shipment keys (an example: tests/data/sample_shipment.json in the sources):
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

Exit status:
  0  done (for print and batch: the pages were handed to the queue or written
     to the file)
  1  the work failed: printer, print service or file
  2  unusable input: arguments, JSON, a key of the wrong type, values that are
     no numbers
)";

} // namespace

int printHelp()
{
    std::fputs(kHelp, stdout);
    return 0;
}

int printVersion()
{
    std::puts("mivo_tool " MIVO_VERSION);
    return 0;
}

} // namespace mivo::tool
