// What reaches the controller link library from outside: drive replies on the
// serial line (the drive frames' codec that the program's drive link shares), controller replies behind the link (any length, any continuation
// flag), block text files and address definition values. None may overrun.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/driveframe.h"
#include "common/linering.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/loader.h"
#include "ctrllink/monitorread.h"
#include "ctrllink/qvdll.h"
#include "fuzz/ctrllink/scriptlink.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kdtq::fuzz::ScratchDir();
  if (size < 2) return 0;
  const uint8_t mode = data[0] % 4;
  const uint8_t* rest = data + 1;
  const size_t n = size - 1;
  switch (mode) {
    case 0: {  // a drive reply, judged by the drive frames' shared codec
      const size_t got = n - 1;
      const uint8_t* reply = rest + 1;
      // A read of 1 to 191 bytes (the program's drive link), at most the
      // longest reply; the bytes are decoded only when the reply passed.
      const int count = 1 + rest[0] % driveframe::kMaxReadCount;
      uint8_t req[driveframe::kReadRequestSize];
      driveframe::BuildReadRequest(0x00041234, count, driveframe::AddressForm::kWordAccess, req);
      std::vector<uint8_t> copy(reply, reply + std::min(got, driveframe::kMaxReplySize));
      if (driveframe::CheckReadReply(req, copy.data(), copy.size(), count) == driveframe::kFrameOk) {
        unsigned sum = 0;
        for (int i = 0; i < count; ++i) sum += driveframe::ReplyByte(copy.data(), i);
        (void)sum;
      }
      uint8_t wreq[driveframe::kWriteRequestSize];
      driveframe::BuildWriteRequest(0x1234, static_cast<uint16_t>(rest[0] * 257), wreq);
      driveframe::CheckWriteReply(wreq, copy.data(), copy.size());
      // The controller link's monitor read: 0 to 5 bytes (outside 1..4 refused).
      uint8_t mreq[17];
      ctrllink::BuildReadRequest(0x1234, std::max(rest[0] % 6, 1), mreq);
      uint32_t v = 0;
      ctrllink::CheckReadReply(mreq, copy.data(), copy.size(), rest[0] % 6, &v);
      // The monitor read of one item as r_data_get makes it: the item's byte
      // count (any value a table may hold) decides the request, a passed reply
      // is stored (4 bytes as one 32-bit value).
      MonitorItemRecord item{};
      item.byteCount = static_cast<int8_t>(rest[0]) / 8;
      const int itemCount = MonitorItemReadBytes(item);
      ctrllink::BuildReadRequest(0x1234, itemCount, mreq);
      if (ctrllink::CheckReadReply(mreq, copy.data(), copy.size(), itemCount, &v) == driveframe::kFrameOk)
        ctrllink::StoreMonitorValue(item, itemCount, v);
      break;
    }
    case 1: {  // a block text sent down
      kdtq::fuzz::ScriptLink link(rest, 0);
      SetPlcCommLink(&link);
      STRBuf b(1);
      std::string text(reinterpret_cast<const char*>(rest), n);
      size_t pos = 0;
      while (pos < text.size()) {
        size_t e = text.find('\n', pos);
        if (e == std::string::npos) e = text.size();
        b.Add(text.substr(pos, e - pos).c_str());
        pos = e + 1;
      }
      ctrllink::SegmentedDownload(b);
      SetPlcCommLink(nullptr);
      break;
    }
    case 2: {  // controller replies to a block read
      kdtq::fuzz::ScriptLink link(rest, n);
      SetPlcCommLink(&link);
      STRBuf b(0);
      ctrllink::SegmentedUpload(b, 0x8100, rest[0] & 1);
      uint8_t buf[16];
      int32_t len = 0;
      Snd_Cmd(nullptr, buf, sizeof buf, 0x0301, nullptr, nullptr, &len, nullptr);
      SetPlcCommLink(nullptr);
      break;
    }
    case 3: {  // an address definition
      std::string value(reinterpret_cast<const char*>(rest), n);
      value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }),
                  value.end());
      // The instance's tables (its work folder, the scratch folder).
      kdtq::fuzz::ScratchFile("RegAdd.INI", "[register]\r\ni0001=" + value + "\r\n");
      kdtq::fuzz::ScratchFile("RlyAdd.INI", "[relay]\r\nX0001=" + value + "\r\n");
      TrendRegAddressSet("i0001");
      int bit = 0;
      TrendRlyAddressSet("X0001", &bit);
      break;
    }
  }
  return 0;
}
