/*
 * Keeps a comma-separated file in memory as raw lines and parses a line afresh whenever its fields
 * are needed. SplitLine and JoinLine turn a line into fields and back: the lookups go through the
 * first, while Store, Append and Replace build their lines through the second by way of LineOf. A
 * line that is not replaced therefore keeps its original quoting when saved. Changes stay in
 * memory until Save.
 */
#include "common/pregisterlist.h"

#include <cstdio>

#include "common/textlines.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/cp932scan.h"
#include "platform/text.h"

namespace pregs {

namespace {

std::string_view TrimRightBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool NeedsQuotes(std::string_view field) {
  for (size_t i = 0; i < field.size(); i += kdtq::cp932::CharSize(field, i))
    if (field[i] == ',' || field[i] == '"') return true;
  return false;
}

}  // namespace

std::string PNumberText(int number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "P-%02d", number);
  return buf;
}

std::vector<std::string> SplitLine(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size();) {
    const size_t n = kdtq::cp932::CharSize(line, i);
    const char c = line[i];
    if (n == 1 && c == '"') {
      // Inside quotes a doubled quote is one literal quote and leaves the quoted state alone:
      // "a""b,c" gives the single field a"b,c.
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        i += 2;
        continue;
      }
      // A quote toggles the state wherever it stands, not only at the start of a field; one left
      // open takes every later comma into the field.
      quoted = !quoted;
    } else if (n == 1 && c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back().append(line.substr(i, n));
    }
    i += n;
  }
  return fields;
}

std::string JoinLine(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t k = 0; k < fields.size(); ++k) {
    if (k) out += ',';
    const std::string& f = fields[k];
    if (!NeedsQuotes(f)) {
      out += f;
      continue;
    }
    out += '"';
    for (size_t i = 0; i < f.size();) {
      const size_t n = kdtq::cp932::CharSize(f, i);
      if (n == 1 && f[i] == '"') out += '"';
      out.append(f, i, n);
      i += n;
    }
    out += '"';
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  return kdtq::EqualsNoCase(TrimRightBlanks(a), TrimRightBlanks(b));
}

int PRegisterList::Load(const std::string& path) {
  lines_.clear();
  if (!kdtq::path::FileExists(path)) return kMissing;
  std::vector<std::string> lines;
  // Read into a local list first, so a failed read cannot leave part of the file in lines_.
  if (!ReadTextLines(path, lines, kMaxFileBytes)) return kUnreadable;
  lines_ = std::move(lines);
  return kOk;
}

int PRegisterList::Save(const std::string& path) const {
  std::string data;
  for (const std::string& l : lines_) data += l + "\r\n";
  return kdtq::AtomicWriteFile(path, data) ? kOk : kWriteFailed;
}

bool PRegisterList::IsData(size_t i) const {
  if (i >= lines_.size() || lines_[i] == kTitleLine) return false;
  const std::vector<std::string> f = SplitLine(lines_[i]);
  // SplitLine gives at least one field, so f[0] exists even for an empty line.
  return !f[0].empty() && f[0] != "P-register";
}

size_t PRegisterList::FieldCount(size_t i) const { return i < lines_.size() ? SplitLine(lines_[i]).size() : 0; }

Entry PRegisterList::EntryAt(size_t i) const {
  Entry e;
  if (i >= lines_.size()) return e;
  const std::vector<std::string> f = SplitLine(lines_[i]);
  e.name = f[0];
  if (f.size() > 1) e.pNumber = f[1];
  for (size_t k = 2; k < f.size(); ++k) {
    // Puts back the commas SplitLine removed: X0,P-07,a,b gives the text a,b, which LineOf would
    // write quoted as a third field.
    if (k > 2) e.text += ',';
    e.text += f[k];
  }
  return e;
}

int PRegisterList::Find(std::string_view name) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (IsData(i) && SameName(SplitLine(lines_[i])[0], name)) return static_cast<int>(i);
  return -1;
}

std::string PRegisterList::LineOf(const Entry& e) { return JoinLine({e.name, e.pNumber, e.text}); }

void PRegisterList::Store(const Entry& e) {
  // With duplicate names only the first line is touched; after an erase the next duplicate is the
  // one Find returns.
  const int at = Find(e.name);
  if (e.text.empty()) {
    if (at >= 0) Erase(static_cast<size_t>(at));
  } else if (at >= 0) {
    Replace(static_cast<size_t>(at), e);
  } else {
    Append(e);
  }
}

void PRegisterList::Append(const Entry& e) { lines_.push_back(LineOf(e)); }

void PRegisterList::Replace(size_t i, const Entry& e) {
  if (i < lines_.size()) lines_[i] = LineOf(e);
}

void PRegisterList::Erase(size_t i) {
  if (i < lines_.size()) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
}

void PRegisterList::DropTitleAndFirstHeader() {
  bool headerGone = false;
  std::vector<std::string> kept;
  for (std::string& l : lines_) {
    if (l == kTitleLine) continue;
    // Only an exact header line counts here, whereas IsData looks at the first field alone. Title
    // lines after it are still dropped, and further header lines stay.
    if (!headerGone && l == kHeaderLine) {
      headerGone = true;
      continue;
    }
    kept.push_back(std::move(l));
  }
  lines_ = std::move(kept);
}

}  // namespace pregs
