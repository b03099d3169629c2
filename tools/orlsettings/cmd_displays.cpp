// monitors and edid: the displays the library knows and what it reads from EDIDs,
// through the overview operations.
#include <cstdio>

#include "cli_context.h"
#include "output.h"

namespace orlcli {

namespace {

// An entry with an "hdr" key also has to carry output, bitDepth and edidBytes, which are read
// without a check of their own. An entry without it gets a note in place of those details. Either
// way the settings path follows on its own line.
void PrintMonitors(const Json& r) {
  if (r["monitors"].empty()) {
    PrintLine("No display is connected.");
    return;
  }
  for (const Json& m : r["monitors"]) {
    std::string line = "  " + m["name"].get<std::string>() + "  [" + m["id"].get<std::string>() + "]";
    if (m.contains("hdr")) {
      // The output name is left out when empty, so no stray gap appears before the HDR text.
      if (!m["output"].get<std::string>().empty()) line += "  " + m["output"].get<std::string>();
      line += std::string(m["hdr"].get<bool>() ? "  HDR" : "  no HDR") + ", " + std::to_string(m["bitDepth"].get<int>()) +
              " bits per colour, EDID " + std::to_string(m["edidBytes"].get<size_t>()) + " bytes";
    } else {
      line += "  (HDR and bit depth are reported for the current display only)";
    }
    PrintLine(line);
    PrintLine("    settings: " + m["path"].get<std::string>());
  }
}

void PrintEdid(const Json& j) {
  // Four hexadecimal digits and the terminator need five bytes. The code is padded with zeros, so
  // 0x1A prints as 001A.
  char product[8];
  std::snprintf(product, sizeof product, "%04X", j["productCode"].get<unsigned>());
  const std::string vendor = j["vendor"];
  PrintLine("Manufacturer:  " + j["manufacturer"].get<std::string>() + (vendor.empty() ? "" : " (" + vendor + ")"));
  PrintLine(std::string("Product code:  ") + product);
  PrintLine("Serial number: " + std::to_string(j["serialNumber"].get<uint32_t>()));
  // Week 0 drops the week part: week 12 of 2019 prints "week 12 of 2019", week 0 prints just
  // "2019".
  int week = j["week"];
  PrintLine("Made:          " + (week ? "week " + std::to_string(week) + " of " : std::string()) +
            std::to_string(j["year"].get<int>()));
  for (const Json& l : j["identity"]) PrintLine("Identity:      " + l.get<std::string>());
  const std::string name = j["displayName"];
  PrintLine("Display name:  " + (name.empty() ? std::string("(none)") : name));
  PrintLine(std::string("HDR:           ") + (j["hdr"].get<bool>() ? "yes (SMPTE ST 2084)" : "no"));
  PrintLine("Bit depth:     " + std::to_string(j["bitDepth"].get<int>()) + " bits per colour");
}

}  // namespace

void AddDisplayCommands(CLI::App& app, Context& ctx) {
  AddOperationCommand(app, ctx, "monitors",
                      "list the connected monitors with their names, HDR support, bit depth and settings path",
                      "Displays and projectors", [] { return Json::object(); }, PrintMonitors);
  // Static because CLI11 keeps a reference to it and fills it while parsing, after this function
  // has returned. The lambda below can read it without a capture for the same reason.
  static std::string edidFile;
  AddOperationCommand(app, ctx, "edid",
                      "decode an EDID file: manufacturer, product, serial, date, names, HDR and bit depth",
                      "Displays and projectors", [] { return Json{{"file", edidFile}}; }, PrintEdid)
      ->add_option("FILE", edidFile, "EDID file (128 bytes or more)")
      ->required();
}

}  // namespace orlcli
