/*
 * Recognises example data by a marker near the start of a file and asks the user before a write
 * that relies on it. Both confirm functions go through Ask, which narrows the list to example
 * files and shows a box unless all of them are already in g_agreed. A Yes adds them to that set
 * for the rest of the run, while a refusal is not kept, so the next write asks again.
 */
#include "common/exampledata.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/diskname.h"
#include "platform/msgbox.h"
#include "platform/text.h"

namespace kdtq::example {
namespace {

std::mutex g_lock;
std::set<std::string> g_agreed;  // files the user agreed to rely on in this run

bool AgreedByEnvironment() {
  const char* v = std::getenv("KDTQ_EXAMPLE_DATA_AGREED");
  return v && std::string_view(v) == "1";
}

bool Ask(const std::vector<std::string>& files, bool english, bool conversion) {
  // Tested first, so with the variable set no file is opened.
  if (AgreedByEnvironment()) return true;
  const std::vector<std::string> examples = ExampleFilesAmong(files);
  if (examples.empty()) return true;
  {
    // The lock ends with this block, so it is not held while the box waits for an answer.
    std::lock_guard<std::mutex> g(g_lock);
    // One file not yet agreed to brings the question back for the whole list: after a Yes to A, a
    // write resting on A and B names both.
    if (std::all_of(examples.begin(), examples.end(), [](const std::string& f) { return g_agreed.count(f) != 0; }))
      return true;
  }
  std::string text = Utf8ToCp932(
      english ? "These installed files are example data written for this program, not the data of a real drive:\n"
              : "次のインストール済みファイルはこのプログラム用の例のデータで、実際のドライブのデータではありません:\n");
  for (const std::string& f : examples) text += "  " + f + "\n";
  if (conversion)
    text += Utf8ToCp932(english ? "A parameter set converted with them may hold values that harm a real drive or "
                                  "its machine.\n"
                                : "これらで変換したパラメータセットは、実際のドライブや機械を損なう値を含むおそれがあります。\n");
  else
    text += Utf8ToCp932(english ? "Writing into the connected drive on their strength may harm the drive or its "
                                  "machine.\n"
                                : "これらに基づいて接続中のドライブへ書き込むと、ドライブや機械を損なうおそれがあります。\n");
  text += Utf8ToCp932(english ? "Install your site's own files under the same names in the data home to go on "
                                "without this question.\n"
                              : "データホームの同じ名前にサイト固有のファイルを置くと、この確認はなくなります。\n");
  text += Utf8ToCp932(conversion ? (english ? "Write the set anyway?" : "それでも書き込みますか?")
                                 : (english ? "Write into the drive anyway?" : "それでもドライブへ書き込みますか?"));
  const std::string caption = Utf8ToCp932(english ? "Example data" : "例のデータ");
  // Any result other than Yes stops the write, and nothing is remembered.
  if (MessageBox(text, caption, kMbYesNo | kMbIconWarning | kMbDefButton2) != kIdYes) return false;
  std::lock_guard<std::mutex> g(g_lock);
  g_agreed.insert(examples.begin(), examples.end());
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A Motorola S-record file carries its marker as the text of its header
// record (S0: count, two address bytes, the text, the checksum), the only
// place such a file has for text. The text of the S0 lines of `head`.
std::string S0HeaderText(std::string_view head) {
  // The text starts at character 8, after S0, two count digits and four address digits, and the
  // loop leaves out the last two. S0050000414277 gives 41 and 42, so "AB", and 77 is dropped. A CR
  // at the line's end is a single character and changes nothing.
  std::string text;
  while (!head.empty()) {
    const size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    if (line.size() < 2 || line[0] != 'S' || line[1] != '0') continue;
    // Skip the count and the address; the last byte is the checksum.
    for (size_t at = 8; at + 4 <= line.size(); at += 2) {
      const int hi = HexValue(line[at]), lo = HexValue(line[at + 1]);
      // Ends this line only; the text decoded so far is kept.
      if (hi < 0 || lo < 0) break;
      text += static_cast<char>(hi << 4 | lo);
    }
  }
  return text;
}

}  // namespace

bool IsExampleFile(const std::string& path) {
  if (path.empty()) return false;
  const int fd = ::open(disk::Name(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string head(kMarkerWindow, '\0');
  size_t got = 0;
  // One read may return fewer bytes than asked for, so it repeats until the window is full, the
  // file ends or an error occurs.
  while (got < head.size()) {
    const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // Drops the unused zero bytes of a file shorter than the window.
  head.resize(got);
  // In an S0 record the marker is spelled in hex digits, so the plain search cannot see it there
  // and the decoded text is searched too.
  return head.find(kMarker) != std::string::npos || S0HeaderText(head).find(kMarker) != std::string::npos;
}

std::vector<std::string> ExampleFilesAmong(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  // The duplicate test runs first, so a path already taken is not opened again.
  for (const std::string& p : paths)
    if (std::find(out.begin(), out.end(), p) == out.end() && IsExampleFile(p)) out.push_back(p);
  return out;
}

bool ConfirmDriveWrite(const std::vector<std::string>& files, bool english) { return Ask(files, english, false); }

bool ConfirmConversionWrite(const std::vector<std::string>& files, bool english) {
  return Ask(files, english, true);
}

void ResetAnswersForTest() {
  std::lock_guard<std::mutex> g(g_lock);
  g_agreed.clear();
}

}  // namespace kdtq::example
