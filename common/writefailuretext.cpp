/*
 * Builds the user's message for a failed write. WriteFailureReason turns the errno value into a
 * reason text, WriteFailureText puts it together with the file name, and WithWriteFailure appends
 * the result to a caller's own message. The forms without a failure argument take the one
 * kdtq::LastWriteFailure reports.
 */
#include "common/writefailuretext.h"

#include <cerrno>

#include "common/intformat.h"
#include "common/messages.h"

std::string WriteFailureReason(int error) {
  const char* key = nullptr;
  // Codes that mean the same to the user share a key, such as EACCES and EPERM. A code not listed
  // leaves key null and is shown by its number below.
  switch (error) {
    case ENOSPC: key = "WriteReasonNoSpace"; break;
    case EDQUOT: key = "WriteReasonQuota"; break;
    case EACCES:
    case EPERM: key = "WriteReasonNoPermission"; break;
    case EROFS: key = "WriteReasonReadOnly"; break;
    case EIO: key = "WriteReasonIo"; break;
    case EFBIG: key = "WriteReasonTooLarge"; break;
    case ENOENT:
    case ENOTDIR: key = "WriteReasonNoFolder"; break;
    case EISDIR: key = "WriteReasonFolder"; break;
    case ENAMETOOLONG: key = "WriteReasonLongName"; break;
    case ESTALE: key = "WriteReasonChanged"; break;
    case EMFILE:
    case ENFILE: key = "WriteReasonOpenFiles"; break;
    default: break;
  }
  if (key) return LookupMsgText(key);
  return FormatTextArgs(LookupMsgText("WriteReasonOther"), {TextArg::Number(error)});
}

std::string WriteFailureText(const kdtq::WriteFailure& failure) {
  // The empty result is how WithWriteFailure learns that nothing failed and returns its text
  // unchanged.
  if (!failure) return std::string();
  const std::string file = failure.FileName();
  const std::string reason = WriteFailureReason(failure.error);
  return FormatTextArgs(LookupMsgText("WriteFailed"), {TextArg::Text(file.c_str()), TextArg::Text(reason.c_str())});
}

std::string LastWriteFailureText() { return WriteFailureText(kdtq::LastWriteFailure()); }

std::string WithWriteFailure(const std::string& text) { return WithWriteFailure(text, kdtq::LastWriteFailure()); }

std::string WithWriteFailure(const std::string& text, const kdtq::WriteFailure& failure) {
  const std::string why = WriteFailureText(failure);
  if (why.empty()) return text;
  // The line break is added only behind a non-empty text, so the reason never starts with a blank
  // line.
  return text.empty() ? why : text + "\r\n" + why;
}
