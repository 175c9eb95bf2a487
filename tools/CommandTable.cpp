/*
 * Declares every mivo_tool command as one CommandRow in a single static table: its name, whether
 * it needs fonts, the function it runs, its options, its operand and input, and its help text.
 * Commands that work on text are reached through asText, which first decodes their byte arguments
 * with CommandLine::decode; settings gets the bytes as given. Shared option rows keep the
 * printer/PDF choice and the journal flag the same wherever they appear. Their shared group makes
 * --printer and --pdf exclude each other.
 */
#include "tools/CommandLine.h"
#include "tools/Commands.h"

namespace mivo::tool {

namespace {

// Commands that take their arguments as text. A file name is bytes: only a command that opens
// one by name needs them as given, since text drops bytes that are not UTF-8.
template <int (*run)(const QStringList &)>
int asText(const QList<QByteArray> &args)
{
    // There is one instance for each run function, so every row holds a plain pointer of the
    // byte-taking type that CommandRow::run declares. All arguments are decoded at once, before
    // the command parses them. settings has a file name as its operand, takes no wrapper, and gets
    // its bytes unchanged.
    return run(CommandLine::decode(args));
}

// Fields follow the order of OptionRow: name, value placeholder, help, group. kPrinter and kPdf
// share the group "target", so parse refuses any second one of them, even the same option twice.
// synopsis folds them into "[--printer NAME | --pdf FILE]", because print, calibrate, batch and
// journal all declare them next to each other.
const OptionRow kPrinter{"--printer", "NAME", "the print service's queue NAME (default: its default printer)",
                          "target"};
// The group carries the exclusion, not the option, so kPdf needs no once of its own: a second
// --pdf is refused as a second member of "target".
const OptionRow kPdf{"--pdf", "FILE", "into the PDF file FILE instead of a printer", "target"};
// A flag with no group and with once left false. parse accepts it more than once and keeps a
// single empty value.
const OptionRow kNoJournal{"--no-journal", nullptr, "leave the print out of the journal (mivo_journal.sqlite)"};

} // namespace

// Kept beside the commands' own messages: a change of input, output or exit code belongs here
// too, and in the manual page (packaging/mivo_tool.1).
const std::vector<CommandRow> &CommandLine::commands()
{
    // A function-local static: it is built on the first call, the language guards that first call
    // against concurrent callers, and it lasts until exit. Rows are aggregates in the field order
    // of CommandRow: name, needsFonts, run, options, operand, operandWhat, input, description, and
    // last operandRepeats, which only postal and slipno set. layout and transfer declare neither
    // options nor operand, so parse lets them take only a lone --help. settings has an operand but
    // no options, so its arguments go through the full loop.
    static const std::vector<CommandRow> table{
        {"layout", false, asText<runLayout>, {}, nullptr, nullptr, "shipment.json",
         R"(      The slip's placements: a JSON array of objects with the entry's number
      "no", the "text", its position "x"/"y" in slip units (1/160 inch), the
      same in printer dots "dotX"/"dotY" (from the shipment's resolution and
      offsets), the "font" and its "size" in points.
)"},
        {"print", true, asText<runPrint>,
         {kPrinter, kPdf, kNoJournal,
          {"--slip-number", "NUMBER", "journal the slip with the form's number (12 digits, 4-4-4)", nullptr, true},
          {"--order", "PLATFORM:ID", "journal the slip with its order: a preset's name and the order number",
           nullptr, true}},
         nullptr, nullptr, "shipment.json",
         R"(      Prints the slip without asking: on the print service's default printer,
      on the queue NAME (an unknown name is an error, never another queue), or
      into the PDF file FILE. Writes a JSON object with "printer" and "job" (the
      print job's number) or "file" (its absolute path), and the resolution
      printed at, "Label_dpix" and "Label_dpiy". The journal keeps the form's
      number NUMBER and the order ID of PLATFORM (amazon, shopify, ...) with
      the slip; a NUMBER that is no slip number (see slipno) is refused with
      exit 2 before anything is printed.
)"},
        {"preview", true, asText<runPreview>,
         {{"--png", "FILE", "write the picture into FILE (default: standard output)", nullptr, true},
          {"--dpi", "N", "dots per inch, from 50 to 1200 (default 300)", nullptr, true},
          {"--background", "PICTURE", "the scan of an empty slip form (PNG or JPEG) under the slip", nullptr, true},
          {"--background-dpi", "N", "the resolution the scan was made at, with --background", nullptr, true}},
         nullptr, nullptr, "shipment.json",
         R"(      Draws the slip as a print would draw it, at N dots per inch (default
      300, from 50 to 1200), on a white page of the slip form (8.5 x 4 inches),
      and writes it as PNG: into FILE, with a JSON object giving its "file",
      "dpi", "width" and "height" in pixels; without --png, the PNG itself on
      standard output (refused when that is a terminal). The shipment's
      Label_dpix and Label_dpiy are replaced by N, as a printer's would be.
      --background lays the scan of an empty slip form (PNG or JPEG, scanned
      at --background-dpi dots per inch) under the slip, its top-left corner
      at the corner of the printable area; a picture that cannot be used is
      named on standard error and the page stays white.
)"},
        {"calibrate", true, asText<runCalibrate>,
         {kPrinter, kPdf,
          {"--start-dir", "DIR", "the folder whose settings and registration give the feed (default: the current one)",
           nullptr, true}},
         nullptr, nullptr, nullptr,
         R"(      Prints the calibration sheet of the paper feed that DIR's settings
      choose (default: the current folder): a cross and its label at the
      corner of four of the slip's fields, where the slip would put them with
      the feed's offsets, and millimetre rulers along the top and left edges
      of the printable area. Without --printer or --pdf it goes to the printer
      registered for the feed. Writes a JSON object with "printer" and "job"
      or "file", the "feed", the resolution "xDpi"/"yDpi" and the offsets.
)"},
        {"batch", true, asText<runBatch>,
         {kPrinter, kPdf,
          {"--start-dir", "DIR", "build each row on the start state of folder DIR (default: the current one)"},
          {"--sender", "N", "the sender profile of tab N, 1 to 10 (default 1)"},
          {"--check", nullptr, "check every row and write the shipments; print nothing"},
          {"--preset", "NAME", "read the export of a shop platform (see --list-presets)", "map"},
          {"--columns", "MAP.json", "compose fields from columns by the map in MAP.json", "map"},
          {"--list-presets", nullptr, "list the presets and print nothing", nullptr, false, true},
          kNoJournal},
         "ORDERS.csv", "order list", nullptr,
         R"(      Prints a shop's order list (CSV or tab-separated, UTF-8 or code page 932)
      as one job with one page per order, in the file's order. Every row is
      checked first: any bad row stops the batch before anything is printed,
      with every bad row listed; a value that runs past its box on the form,
      or holds a character the print's font lacks, makes a bad row too. --check only checks. Progress goes to
      standard error when it is a terminal. Columns named by field names are
      read as they are; a platform's own export takes its preset; a map
      renames columns ({"column header": "field name" or null}) or composes
      fields from them ({"fields": {"Edit_Zip": "{zip1}-{zip2}", ...}}, with
      "address", "items", "slot", "date"; see the manual page). Each row is
      built on what the program would show at start in the folder DIR
      (default: the current one): the printer, paper feed and offsets of its
      settings and registration files, and the sender profile of tab N (1 to
      10, default 1), which must exist. Without --printer or --pdf the job
      goes to the printer registered for the feed.
)"},
        {"postal", false, asText<runPostal>,
         {{"--start-dir", "DIR", "the folder whose own table comes first (default: the current one)", nullptr, true},
          {"--import", nullptr, "rebuild that folder's table from ADDRESSES.zip [OFFICES.zip] instead"}},
         "CODE...", "postal code", nullptr,
         R"(      Looks postal codes up (7 digits, with or without the hyphen, half- or
      full-width) in Japan Post's data: one JSON array per code and line, in
      their order, of entries {"postal_code", "prefecture", "city", "town",
      "note", "office"}. An unknown code gives [] and exit 1; text that is no
      postal code is refused with exit 2. The table is DIR's mivo_postal.tbl,
      else the one installed with the program. With --import the operands are
      the addresses' zip (utf_ken_all.zip) and, if wanted, the offices' zip
      (jigyosyo.zip) as downloaded from Japan Post; the table is rebuilt and
      replaced at once, or left as it was when they are not such data.
)", true},
        {"journal", true, asText<runJournal>,
         {{"--start-dir", "DIR", "the folder of the journal (default: the current one)", nullptr, true},
          {"--since", "DATE", "list the entries printed since DATE (yyyy-MM-dd)", nullptr, true},
          {"--search", "TEXT", "list the entries whose name, phone, postal code, address, item or slip number holds TEXT",
           nullptr, true},
          {"--csv", nullptr, "list as CSV in UTF-8 with a byte order mark instead of JSON"},
          {"--reprint", "ID", "print entry ID again, as it was", nullptr, true},
          kPrinter, kPdf,
          {"--forget-before", "DATE", "delete the entries printed before DATE and give their space back",
           nullptr, true}},
         nullptr, nullptr, nullptr,
         R"(      The journal of printed slips, mivo_journal.sqlite in DIR (default: the
      current folder), where print and batch add an entry for each slip unless
      given --no-journal (print journals into the current folder). Lists the
      entries newest first as a JSON array (--csv: CSV in UTF-8 with a byte
      order mark), those printed since DATE (yyyy-MM-dd) and those whose name,
      phone, postal code, address, item or slip number holds TEXT (full- and
      half-width alike, a phone or slip number with or without hyphens). An
      entry carries, where known, "slip_number" (4-4-4), "platform",
      "order_number", "items" (each "id", "name", "quantity") and "spoiled"
      ("at", "reason") for a form not shipped; CSV has them as its last
      columns. --reprint prints entry ID again as it was, on the queue NAME,
      the default printer or into FILE, journals it as a reprint of ID and
      marks entry ID's form spoiled; --forget-before deletes the entries
      printed before DATE and gives their space back. The file holds names,
      addresses and phone numbers: it is made readable by its owner only;
      delete it (with its -wal and -shm files) to forget everything.
)"},
        {"settings", false, runSettings, {}, "FILE", "settings file", nullptr,
         R"(      Reads the settings file FILE (code page 932) as the program does at
      start-up and writes the shipment it gives. A missing file is reported on
      standard error and every key takes its start value.
)"},
        {"slipno", false, asText<runSlipNumber>,
         {{"--next", "N", "list the N forms that follow each number on its pad (default 1)", nullptr, true}},
         "NUMBER...", "slip number", nullptr,
         R"(      Checks Yu-Pack slip numbers (お問い合わせ番号: 12 digits, 4-4-4, the last
      the first eleven mod 7), as typed or as a hand scanner sends them:
      half- or full-width digits, blanks and hyphens anywhere, a start and a
      stop letter around them ("a405548424886a"). One JSON line per number:
      {"number", "formatted", "valid", "next": [the N following forms]}; a
      number that fails its check gives "valid": false, the "check" digit its
      first eleven call for and an "error", and exit 1; text that is not 12
      digits gives exit 2. The check cannot see a digit off by exactly 7.
)", true},
        {"transfer", true, asText<runTransfer>, {}, nullptr, nullptr, "pasted.txt",
         R"(      Splits pasted text, such as an order mail, into the recipient's fields:
      a JSON object with "Edit_Zip", "Edit_Add1", "Edit_Add2", "Edit_Custo1",
      "Edit_tel", "Label_Warning", the remaining lines "Memo1", and "message"
      (null, or why nothing was transferred).
)"},
    };
    // Returned by reference to the one static; find hands out pointers into it, and every string
    // is a literal, so both stay valid for the whole run. Options declared inline set once where a
    // repeat is refused. batch's --start-dir and --sender leave it unset, so a later value
    // replaces an earlier one. batch's --list-presets is standalone, so parse asks for no
    // ORDERS.csv with it, and --preset and --columns share the group "map".
    return table;
}

} // namespace mivo::tool
