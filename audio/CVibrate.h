#pragma once
// CVibrate: makes the device vibrate, once for its default length, for a
// number of milliseconds, or in a named pattern, with a switch that turns
// every request off. Content reaches it through named messages from message
// lists ("Vibrate", "VibratePattern", "EnableVibrate"); code through the
// static calls. The last one to start is the shared instance.
//
// Arguments are read locale-independently; a text that is no whole number,
// a negative length, a pattern with a field that is no number or a negative
// duration, and a repeat index outside its pattern are refused with a log
// line and reach no vibrator. The switch is kept in the preference store
// under m_SavedSettingVar (when set), read when the component starts; the
// settings page's toggle writes it.
//
// Requests before the first fixed step reach no vibrator. Each request that
// does is logged under the Audio log type and shows in the scene dump
// ("vibrations": how many so far, "lastVibration": what the last one was).

#include <cstdint>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "host/registry.h"
#include "host/scene.h"

class CVibrate : public CLastStartedSingleton<CVibrate> {
  HOST_COMPONENT(CVibrate, CLastStartedSingleton<CVibrate>)

 public:
  static void describe(host::TypeBuilder<CVibrate>& t);

  struct CPattern {
    std::string m_Name;
    std::string m_Pattern;  // milliseconds, alternately off and on, separated by commas
    int32_t m_Repeat = -1;  // index to repeat from; -1 plays once
    static void describe(host::RecordBuilder<CPattern>& r);
  };

  bool m_VibrateAllowed = true;
  std::vector<CPattern> m_Patterns;
  std::string m_SavedSettingVar;
  bool m_Initialised = false;

  // ---- named messages ----
  void Vibrate(std::string _arguments);
  void VibratePattern(std::string _arguments);
  void EnableVibrate(std::string _arguments);
  void Cancel();

  // ---- the device calls, each ignored while the switch is off ----
  static void Vibrate();
  static void Vibrate(int64_t _milliseconds);
  static void Vibrate(const std::vector<int64_t>& _pattern, int32_t _repeat);
  static bool isAndroid() { return true; }
  static bool HasVibrator() { return true; }

  void onStart() override;
  void onFixedStep() override;
  void dumpVisible(host::DumpFields& out) const override;

 private:
  static bool Allowed();
  void Report(const std::string& _what);
};
