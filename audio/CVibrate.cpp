/*
 * Brings vibration requests from messages and code to the host's vibrator. The text versions parse
 * and check their argument, then call the static overloads, which test the switch, make the device
 * call and report it through the shared instance. The switch comes from the preferences at start,
 * and the first fixed step opens the way for requests. Cancel goes straight to the device,
 * whatever the switch says.
 */
#include "audio/CVibrate.h"

#include <optional>

#include "core/Util.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/text.h"
#include "host/vibration.h"

void CVibrate::CPattern::describe(host::RecordBuilder<CPattern>& r) {
  r.name("CPattern")
      .field("m_Name", &CPattern::m_Name)
      .field("m_Pattern", &CPattern::m_Pattern)
      .field("m_Repeat", &CPattern::m_Repeat);
}

void CVibrate::describe(host::TypeBuilder<CVibrate>& t) {
  using V = CVibrate;
  t.field("m_VibrateAllowed", &V::m_VibrateAllowed)
      .field("m_Patterns", &V::m_Patterns)
      .field("m_SavedSettingVar", &V::m_SavedSettingVar)
      .op("Vibrate", static_cast<void (V::*)(std::string)>(&V::Vibrate))
      .op("VibratePattern", &V::VibratePattern)
      .op("EnableVibrate", &V::EnableVibrate)
      .op("Cancel", &V::Cancel);
}

namespace {
void Refuse(const std::string& _why) { host::logWarning("CVibrate: " + _why + "; no vibration"); }
}  // namespace

// A true result also promises a shared instance, which is why the static calls can use Instance()
// afterwards without a check.
bool CVibrate::Allowed() {
  const CVibrate* v = Instance();
  return v && v->m_VibrateAllowed && v->m_Initialised;
}

void CVibrate::Report(const std::string& _what) {
  Util::Log(this, "Vibrate: " + _what, &object(), Logging::_LogType::Audio);
}

void CVibrate::Vibrate() {
  if (!Allowed()) return;
  host::vibrator().vibrate();
  Instance()->Report("vibrate");
}

void CVibrate::Vibrate(int64_t _milliseconds) {
  if (!Allowed()) return;
  if (!host::vibrator().vibrate(_milliseconds)) {
    Refuse("a length of " + std::to_string(_milliseconds) + " ms");
    return;
  }
  Instance()->Report(host::vibrator().requests().back().describe());
}

void CVibrate::Vibrate(const std::vector<int64_t>& _pattern, int32_t _repeat) {
  if (!Allowed()) return;
  if (!host::vibrator().vibrate(_pattern, _repeat)) {
    Refuse("a pattern of " + std::to_string(_pattern.size()) + " durations with repeat index " +
           std::to_string(_repeat) + " (negative durations and a repeat outside the pattern are refused)");
    return;
  }
  Instance()->Report(host::vibrator().requests().back().describe());
}

void CVibrate::Vibrate(std::string _arguments) {
  if (host::trim(_arguments).empty()) {
    Vibrate();
    return;
  }
  // A negative number parses here; the vibrator turns it down in the overload called below.
  const std::optional<int64_t> ms = host::parseInt64(_arguments);
  if (!ms) {
    Refuse("\"" + _arguments + "\" is no whole number of milliseconds");
    return;
  }
  Vibrate(*ms);
}

void CVibrate::VibratePattern(std::string _arguments) {
  const std::string wanted = host::toLower(_arguments);
  // The first pattern with a matching name decides, even if it is then refused. A name that
  // matches none ends quietly, without a log line.
  for (const CPattern& p : m_Patterns) {
    if (!host::iequals(p.m_Name, wanted)) continue;
    std::vector<int64_t> durations;
    for (const std::string& field : host::split(p.m_Pattern, ',')) {
      const std::optional<int64_t> d = host::parseInt64(field);
      // One bad field refuses the whole pattern, so no part of it is played.
      if (!d || *d < 0) {
        Refuse("the pattern \"" + p.m_Name + "\" has \"" + field + "\", which is no duration in milliseconds");
        return;
      }
      durations.push_back(*d);
    }
    // Three durations allow a repeat from -1 to 2. The cast keeps the comparison signed; against
    // an unsigned size, -1 would count as a huge index and be refused.
    if (p.m_Repeat < -1 || p.m_Repeat >= static_cast<int64_t>(durations.size())) {
      Refuse("the pattern \"" + p.m_Name + "\" repeats from index " + std::to_string(p.m_Repeat) + ", outside its " +
             std::to_string(durations.size()) + " durations");
      return;
    }
    // The switch is tested inside this call, so a faulty pattern is logged even while vibration is
    // off.
    Vibrate(durations, p.m_Repeat);
    return;
  }
}

void CVibrate::EnableVibrate(std::string _arguments) {
  const std::vector<std::string> fields = host::split(_arguments, ',');
  // Anything but "1" in the first field switches off, "true" included. The stored preference is
  // not touched.
  m_VibrateAllowed = host::trim(fields.front()) == "1";
}

void CVibrate::Cancel() {
  host::vibrator().cancel();
  Report("cancel");
}

void CVibrate::onStart() {
  CLastStartedSingleton<CVibrate>::onStart();
  if (m_SavedSettingVar.empty()) return;
  host::Preferences& prefs = host::Preferences::shared();
  if (!prefs.hasKey(m_SavedSettingVar)) return;
  const std::string stored = prefs.getString(m_SavedSettingVar, "1");
  // Other stored texts leave the switch as the scene set it.
  if (stored == "1" || stored == "0") {
    m_VibrateAllowed = stored == "1";
  } else {
    host::logWarning("CVibrate: the stored \"" + m_SavedSettingVar + "\" is \"" + stored + "\"; vibration stays " +
                     (m_VibrateAllowed ? "on" : "off"));
  }
}

void CVibrate::onFixedStep() { m_Initialised = true; }

void CVibrate::dumpVisible(host::DumpFields& out) const {
  const host::Vibrator& v = host::vibrator();
  out.push_back({"vibrations", static_cast<double>(v.count())});
  if (!v.requests().empty()) out.push_back({"lastVibration", v.requests().back().describe()});
  out.push_back({"vibrationAllowed", m_VibrateAllowed});
}
