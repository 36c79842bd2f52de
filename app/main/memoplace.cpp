/*
 * Turns a double-click on a message line into a jump to the circuit cell the message names. The
 * handler takes the text under the pointer, MemoPlaceOf parses it from left to right into program,
 * circuit and cell, and ShowMemoPlace finds or opens that program's window and passes it the
 * place. A line that lacks one of these parts leads nowhere, without a message.
 */
#include "app/main/memoplace.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <cctype>

#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectmodel.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/shared/toolwindows.h"
#include "platform/cp932scan.h"
#include "platform/text.h"

namespace {

bool IsDigitAt(const std::string& s, size_t i) {
  return kdtq::cp932::CharSize(s, i) == 1 && std::isdigit(static_cast<unsigned char>(s[i]));
}

// The number of up to four digits at i (i moves past them); -1 when none stand there.
int NumberAt(const std::string& s, size_t& i) {
  // A fifth digit is read only to refuse the number: "12345" gives -1, not 1234. The limit also
  // keeps n far from overflow.
  int n = 0, digits = 0;
  while (i < s.size() && IsDigitAt(s, i) && digits < 5) {
    n = 10 * n + (s[i] - '0');
    ++i;
    ++digits;
  }
  return digits == 0 || digits > 4 ? -1 : n;
}

// "[a][b]" at i.
bool CellAt(const std::string& s, size_t i, int& a, int& b) {
  if (i >= s.size() || s[i] != '[') return false;
  ++i;
  a = NumberAt(s, i);
  if (a < 0 || i + 1 >= s.size() || s[i] != ']' || s[i + 1] != '[') return false;
  i += 2;
  b = NumberAt(s, i);
  return b >= 0 && i < s.size() && s[i] == ']';
}

}  // namespace

std::optional<MemoPlace> MemoPlaceOf(const std::string& line, const std::vector<std::string>& programs) {
  MemoPlace place;
  size_t i = 0;
  // The program: the first word that is one of the project's programs.
  while (i < line.size() && place.program.empty()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') i = kdtq::cp932::Next(line, i);
    const std::string word = line.substr(start, i - start);
    // The list's spelling is kept, not the line's, because OpenCircuitForm compares names
    // case-sensitively.
    for (const std::string& p : programs)
      if (!p.empty() && kdtq::EqualsNoCase(word, p)) place.program = p;
  }
  if (place.program.empty()) return std::nullopt;
  // The circuit: the first number after it.
  while (i < line.size() && !IsDigitAt(line, i)) i = kdtq::cp932::Next(line, i);
  place.circuit = NumberAt(line, i);
  if (place.circuit < 1) return std::nullopt;
  // The cell: the first "[line][slot]" after that.
  for (i = kdtq::cp932::Find(line, '[', i); i != kdtq::cp932::npos; i = kdtq::cp932::Find(line, '[', i + 1))
    if (CellAt(line, i, place.line, place.slot)) return place.line >= 1 && place.slot >= 1 ? std::optional(place) : std::nullopt;
  return std::nullopt;
}

bool ShowMemoPlace(TMainForm* main, const MemoPlace& place) {
  CircuitWindowTool* tool = seam::Get<CircuitWindowTool>();
  if (!main || !tool || !main->MdiArea()) return false;
  auto find = [&](QMdiSubWindow*& sub) -> CircuitWindow* {
    for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) {
      CircuitWindow* w = tool->Of(s->widget() ? s->widget() : s);
      if (w && w->IsLoaded() && kdtq::EqualsNoCase(w->ProgramName(), place.program)) {
        sub = s;
        return w;
      }
    }
    return nullptr;
  };
  QMdiSubWindow* sub = nullptr;
  CircuitWindow* window = find(sub);
  if (!window) {
    OpenCircuitForm(main, place.program);
    // OpenCircuitForm returns nothing and may open no window, so a second search tells whether one
    // is there now.
    window = find(sub);
  }
  if (!window) return false;
  if (sub->isMinimized()) sub->showNormal();
  main->MdiArea()->setActiveSubWindow(sub);
  sub->raise();
  window->ShowPlace(place.circuit, place.line, place.slot);
  return true;
}

void InformationMemoDblClick(TMainForm* main, const QPoint& at) {
  if (!main || !main->InformationMemo) return;
  // A block is the whole message, even where it wraps over several rows on the screen.
  const std::string line = FromQ(main->InformationMemo->cursorForPosition(at).block().text());
  if (const std::optional<MemoPlace> place = MemoPlaceOf(line, Model(main).Programs())) ShowMemoPlace(main, *place);
}
