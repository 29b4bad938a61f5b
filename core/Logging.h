#pragma once
// Category logging and the on-screen log. Util::Log filters by the flag set
// of Game's logging settings; lines that pass go to the process log and,
// when on-screen logging is on, into the on-screen log that Game draws in
// its overlay pass.

#include <cstdint>
#include <string>
#include <vector>

#include "host/math.h"
#include "host/overlay.h"
#include "host/registry.h"

namespace host {
class SceneObject;
}

class Logging {
 public:
  enum class _LogType : int32_t {
    General = 0,
    AtlasGeneration = 1,
    BitmapFont = 2,
    Sprite = 3,
    Network = 4,
    Audio = 5,
    GameServices = 6,
    Other = 7,
    Game = 8,
    App = 9,
    Error = 10,
    Warning = 11,
    Notifications = 12,
    Advertising = 13,
    Widgets = 14,
    Misc = 15,
  };
  static constexpr int32_t kLogTypeCount = 16;

  struct LogLine {
    host::Rect m_Rect;
  };

  // Made by Game when it starts; becomes m_pInstance.
  Logging();
  // Forgets m_pInstance when it is this one, so it never outlives its Game.
  ~Logging();
  Logging(const Logging&) = delete;
  Logging& operator=(const Logging&) = delete;

  static bool isLogAllowed(_LogType _type);
  static void Message(const std::string& message, host::SceneObject* _object, _LogType _type);
  // Draws the on-screen log into the overlay; Game calls it on each overlay pass.
  void Render();

  // Shared state of the on-screen log, for the life of the process.
  static std::vector<std::string> m_LogText;
  static std::vector<LogLine> m_pLogs;
  static host::TextStyle m_pStyle;
  static int32_t m_TextOffset;
  static float m_ScreenDiv;
  static bool m_Locked;
  static Logging* m_pInstance;

  float m_ClickTimer = 0.0f;

  // For tests: empties the shared on-screen log state.
  static void ResetForTesting();
};

template <>
struct host::EnumNames<Logging::_LogType> {
  using E = Logging::_LogType;
  static constexpr std::array<std::pair<std::string_view, E>, 16> members{{
      {"General", E::General},
      {"AtlasGeneration", E::AtlasGeneration},
      {"BitmapFont", E::BitmapFont},
      {"Sprite", E::Sprite},
      {"Network", E::Network},
      {"Audio", E::Audio},
      {"GameServices", E::GameServices},
      {"Other", E::Other},
      {"Game", E::Game},
      {"App", E::App},
      {"Error", E::Error},
      {"Warning", E::Warning},
      {"Notifications", E::Notifications},
      {"Advertising", E::Advertising},
      {"Widgets", E::Widgets},
      {"Misc", E::Misc},
  }};
};
