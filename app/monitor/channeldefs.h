#pragma once
// Reading the monitor's definition lines: the comma splitter without quoting,
// one signal definition ("TRDnn" value) and a user-defined signal text
// ("name/address"). Pure functions over CP932 text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/monitor/monitorstate.h"

namespace kdmon {

// Fields of a definition line, and of a comma list of the definition file.
constexpr int kDefinitionFields = 20;
constexpr int kListFields = 80;

// Splits text at every comma into fields (commas removed, empty fields kept, no
// quoting); at most maxFields fields are kept (the rest of the text goes with the
// last one dropped). Returns the index of the last field kept.
int SplitCommaText(std::string_view text, std::vector<std::string>& fields, int maxFields = kListFields);

// The key of definition index: "TRD" and at least two upper-case hex digits.
std::string DefinitionKey(int index);

enum class DefinitionResult {
  kOk,
  kBadScaleGroup,  // read, scale group outside 0..19 taken as row 13
  kBad,            // no "/", no hexadecimal address or no decimal scale group
};
// Reads a definition value into def and name (name before the first "/").
DefinitionResult ParseDefinition(std::string_view value, ChannelDef& def, std::string& name, int* badGroup = nullptr);

// A user-defined signal "name/hex address": false when there is no "/", the
// address is not 1 to 8 hex digits, or the name holds ",", "=" or a line break
// (it would break the settings file, the definition split and the CSV head).
bool ParseUserSignal(std::string_view text, std::string& name, uint32_t& address);
// "name/XXXXXXXX".
std::string UserSignalText(std::string_view name, uint32_t address);

class SettingsList;

// The signal definitions of a definition list in index order ("TRD00", "TRD01",
// ...), up to the first missing value, the first that is no definition, or the
// most a list holds; the reason the list ended is returned.
struct SignalDefinition {
  ChannelDef Def;
  std::string Name;
  int BadGroup = -1;  // the scale group read when it was outside 0..19, else -1
};
enum class DefinitionsEnd { kMissing, kTooMany, kBad };
DefinitionsEnd ReadSignalDefinitions(const SettingsList& definitions, std::vector<SignalDefinition>& out);

// Gives the definitions the names of the program's language: language is the
// same model's file in the language's text folder. A signal ("TRDnn"), a record
// channel ("CHmk") and the control-mode list ("INVSEL") take the language's line
// only where both lines describe the same thing (equal but for the names:
// address, kind, scale group and field count), so that definitions of a site's
// own beside the program are never replaced by the installed ones. Returns the
// number of lines taken.
int NameDefinitionsInLanguage(SettingsList& definitions, const SettingsList& language);

}  // namespace kdmon
