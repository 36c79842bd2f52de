/*
 * Lists the modems that the system's D-Bus modem service reports, hands out their names in CP932
 * and keeps a confirmed configuration as hexadecimal text in the user INI file. The exported modem
 * functions go through Modems(), which builds the list at first use, and a position in that list
 * is the device number passed around. The enumeration cursor belongs to this shared list, so two
 * interleaved enumerations disturb each other. Separately, a process guard remembers a simulator's
 * pid and ends that child on request or when the static guard is destroyed.
 */
#include "ctrllink/modems.h"

#include <sys/types.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <memory>

#include "common/programsettings.h"
#include "common/textcopy.h"
#include "ctrllink/linkask.h"
#include "platform/inifile.h"
#include "platform/text.h"

#ifdef KDTQ_HAVE_QTDBUS
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>
#include <QXmlStreamReader>
#endif

namespace ctrllink {
namespace {

// Null selects ModemsFromService. It is read only while a ModemList is constructed, so a change
// takes effect once the list is dropped.
ModemSource g_source = nullptr;
std::unique_ptr<ModemList> g_list;

// The loop variable is unsigned so that a byte above 0x7F still gives digit indexes from 0 to 15:
// the byte 0xAB becomes "AB".
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Refuses an odd length or a non-hexadecimal character. After a bad character, out may hold the
// bytes decoded before it, so use it only on true. "4a" gives 4 * 16 + 10 = 74, one byte.
bool Unhex(const std::string& text, std::string& out) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (text.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// The simulator process the carrier started.
struct SimulatorGuard {
  pid_t pid = 0;
  ~SimulatorGuard() { End(); }
  void End() {
    if (pid <= 0) return;
    const pid_t p = pid;
    // Cleared before waiting, so a second End, such as the destructor's after EndGuardedSimulator,
    // does nothing and cannot signal a pid the system has since reused.
    pid = 0;
    // Only a child of this process that has not ended yet is ended.
    if (waitpid(p, nullptr, WNOHANG) != 0) return;
    // Reached only when waitpid returned 0, meaning a child that still runs. An ended child was
    // reaped by that call, and a pid that is no child gave -1.
    kill(p, SIGTERM);
    waitpid(p, nullptr, 0);
  }
};
SimulatorGuard g_guard;

}  // namespace

#ifdef KDTQ_HAVE_QTDBUS
std::vector<ModemInfo> ModemsFromService() {
  std::vector<ModemInfo> out;
  // Without an application object there is no event loop for the bus.
  if (!QCoreApplication::instance()) return out;
  static const QString kService = QStringLiteral("org.freedesktop.ModemManager1");
  static const QString kModems = QStringLiteral("/org/freedesktop/ModemManager1/Modem");
  constexpr int kTimeoutMs = 2000;
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected() || !bus.interface()) return out;
  QDBusReply<bool> running = bus.interface()->isServiceRegistered(kService);
  if (!running.isValid() || !running.value()) return out;
  QDBusMessage introspect = QDBusMessage::createMethodCall(kService, kModems,
                                                           QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                           QStringLiteral("Introspect"));
  QDBusMessage nodes = bus.call(introspect, QDBus::Block, kTimeoutMs);
  if (nodes.type() != QDBusMessage::ReplyMessage || nodes.arguments().isEmpty()) return out;
  QXmlStreamReader xml(nodes.arguments().first().toString());
  QStringList children;
  // Child objects appear as nodes with relative names, while an outer node without a name or with
  // an absolute path is passed over. Malformed XML also makes atEnd true, so the names found up to
  // there are kept.
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("node")) {
      const QString name = xml.attributes().value(QLatin1String("name")).toString();
      if (!name.isEmpty() && !name.startsWith(QLatin1Char('/'))) children << name;
    }
  }
  // Each modem costs one blocking call with its own time limit. One that fails is left out, and
  // those after it move up by one device number.
  for (const QString& child : children) {
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kModems + QLatin1Char('/') + child,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("GetAll"));
    get << QStringLiteral("org.freedesktop.ModemManager1.Modem");
    QDBusReply<QVariantMap> props = bus.call(get, QDBus::Block, kTimeoutMs);
    if (!props.isValid()) continue;
    const QVariantMap& p = props.value();
    ModemInfo m;
    const QString maker = p.value(QStringLiteral("Manufacturer")).toString();
    const QString model = p.value(QStringLiteral("Model")).toString();
    // The blank is added only when both parts exist. With neither, the name stays empty: the
    // device still counts but is never enumerated.
    m.name = (maker.isEmpty() ? model : model.isEmpty() ? maker : maker + QLatin1Char(' ') + model).toStdString();
    m.configuration = p.value(QStringLiteral("Device")).toString().toStdString();
    for (const char* key : {"Manufacturer", "Model", "Revision", "PrimaryPort", "Device", "EquipmentIdentifier"}) {
      const QString v = p.value(QString::fromLatin1(key)).toString();
      if (!v.isEmpty()) m.properties.emplace_back(key, v.toStdString());
    }
    out.push_back(std::move(m));
  }
  return out;
}
#else
std::vector<ModemInfo> ModemsFromService() { return {}; }
#endif

ModemList::ModemList() {
  modems_ = g_source ? g_source() : ModemsFromService();
  ModemDevice blank{};
  blank.event = -1;
  blank.comm = -1;
  // table_ runs parallel to modems_, one entry per device number. Devices() exposes its storage,
  // so resizing it later would invalidate pointers already handed out.
  table_.assign(modems_.size(), blank);
}

ModemList::~ModemList() = default;

bool ModemList::GetDeviceName(int device, char* buffer, int size) const {
  if (device < 0 || device >= Count() || !buffer || size <= 0) return false;
  const std::string& name = modems_[static_cast<size_t>(device)].name;
  if (name.empty()) return false;
  std::memset(buffer, 0, static_cast<size_t>(size));
  CopyText(buffer, kdtq::Utf8ToCp932(name).c_str(), size);
  return true;
}

int ModemList::GetFirstModemName(char* buffer, int size) {
  cursor_ = 0;
  return GetNextModemName(buffer, size);
}

int ModemList::GetNextModemName(char* buffer, int size) {
  while (cursor_ < Count()) {
    // The cursor moves on before the attempt, so an unnamed device is not tried again. The result
    // is the position in the whole list: if device 0 has no name, the first call returns 1.
    const int device = cursor_++;
    if (GetDeviceName(device, buffer, size)) return device;
  }
  return -1;
}

// Does not check device, so the caller must pass an index below Count(), as ShowModemProperty
// does.
std::string ModemList::LoadDevConfig(int device, const char* section, const char* key) const {
  std::string config = modems_[static_cast<size_t>(device)].configuration;
  kdtq::IniFile* ini = UserIniFile();
  if (!ini) return config;
  std::string stored;
  const std::string text = ini->ReadString(section, key, "");
  // Decoding goes to a separate string because Unhex may leave a partial result when it fails;
  // config then keeps the modem's own bytes.
  if (!config.empty() && text.size() == 2 * config.size() && Unhex(text, stored)) config = stored;
  return config;
}

void ModemList::ShowModemProperty(int device, const char* section, const char* key) {
  if (device < 0 || device >= Count()) return;
  const ModemInfo& m = modems_[static_cast<size_t>(device)];
  const std::string config = LoadDevConfig(device, section, key);
  // Without a configuration there would be nothing to store, so the question is not asked.
  if (config.empty()) return;
  std::string text;
  for (const auto& [k, v] : m.properties) text += k + ": " + v + "\n";
  if (!AskText(kLinkAskKeepModemSetup, kdtq::Utf8ToCp932(text), kdtq::Utf8ToCp932(m.name))) return;
  // Writes back what LoadDevConfig returned, so a valid stored configuration is kept rather than
  // replaced by the modem's own.
  if (kdtq::IniFile* ini = UserIniFile()) ini->WriteString(section, key, Hex(config));
}

ModemList& Modems() {
  if (!g_list) g_list = std::make_unique<ModemList>();
  return *g_list;
}

void SetModemSourceForTest(ModemSource source) {
  // The next Modems() call builds a list from the new source. References and table pointers
  // obtained earlier end with the old list.
  g_source = source;
  g_list.reset();
}

void EndGuardedSimulator() { g_guard.End(); }

}  // namespace ctrllink

using namespace ctrllink;

void showMedemProperty(int device) { Modems().ShowModemProperty(device, "Modem", "Property"); }

int getFirstModemName(char* buffer, int size) { return Modems().GetFirstModemName(buffer, size); }

int getNextModemName(char* buffer, int size) { return Modems().GetNextModemName(buffer, size); }

// Replaces the remembered pid without ending an earlier process. Zero and negative values become
// 0, because kill would take them as process groups.
void SetSimulatorProcess(int pid) { g_guard.pid = pid > 0 ? static_cast<pid_t>(pid) : 0; }
