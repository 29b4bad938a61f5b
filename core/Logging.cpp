/*
 * Keeps the on-screen log: text lines shared by the whole process and a set of slots to draw them
 * in. Message appends and scrolls, while Render handles the keys and maps slots to lines through
 * m_TextOffset. Settings come from Game::Instance(), so without a Game no type is allowed and
 * nothing is drawn.
 */
#include "core/Logging.h"

#include <algorithm>
#include <cmath>

#include "core/Game.h"
#include "host/scene.h"

std::vector<std::string> Logging::m_LogText;
std::vector<Logging::LogLine> Logging::m_pLogs;
host::TextStyle Logging::m_pStyle;
// Index of the m_LogText line shown in slot 0.
int32_t Logging::m_TextOffset = 0;
float Logging::m_ScreenDiv = 0.0f;
bool Logging::m_Locked = false;
Logging* Logging::m_pInstance = nullptr;

namespace {

// Seconds between two toggles while a toggle key stays held.
constexpr float kToggleRepeat = 0.32f;
constexpr float kLineWidth = 800.0f;
constexpr int kFallbackScreenHeight = 1920;

bool g_screenDivKnown = false;

// The screen height decides how many lines fit once, when the log is first
// used; a later resize keeps the first count, as the slots were made for it.
float ScreenDiv() {
  if (!g_screenDivKnown) {
    host::World* world = host::World::currentOrNull();
    const int height = world ? world->screen().height : kFallbackScreenHeight;
    // One line for every 20 pixels of height: 1080 gives 54.
    Logging::m_ScreenDiv = static_cast<float>(height) / 20.0f;
    g_screenDivKnown = true;
  }
  return Logging::m_ScreenDiv;
}

Game::CLoggingData CurrentSettings() {
  const Game* game = Game::Instance();
  return game ? game->m_LogSettings : Game::CLoggingData{};
}

}  // namespace

Logging::Logging() {
  m_pInstance = this;
  const Game::CLoggingData settings = CurrentSettings();
  const float div = ScreenDiv();
  // The slots are rebuilt for each instance, but m_LogText is kept, so earlier lines remain.
  m_pLogs.clear();
  if (settings.m_OnScreen) {
    // With the defaults of 16 and 5 the step is 21, so slot 2 starts at 42.
    const float lineStep = static_cast<float>(settings.m_GenericFontSize + settings.m_VerticalPadding);
    for (int32_t i = 0; static_cast<float>(i) < div; ++i)
      m_pLogs.push_back({host::Rect{0.0f, static_cast<float>(i) * lineStep, kLineWidth,
                                    static_cast<float>(settings.m_GenericFontSize)}});
  }
  m_pStyle.fontSize = settings.m_GenericFontSize;
  m_pStyle.color = settings.m_Colour;
}

Logging::~Logging() {
  // A newer instance may already have taken over and must stay registered.
  if (m_pInstance == this) m_pInstance = nullptr;
}

bool Logging::isLogAllowed(_LogType _type) {
  const Game* game = Game::Instance();
  if (!game) return false;
  const auto t = static_cast<int32_t>(_type);
  if (t < 0 || t >= kLogTypeCount) return false;
  // The range check keeps the shift within 0 to 15; Error, which is 10, tests the bit worth 1024.
  return (game->m_LogSettings.m_LogTypes & (uint32_t{1} << t)) != 0;
}

void Logging::Message(const std::string& message, host::SceneObject* /*_object*/, _LogType /*_type*/) {
  m_LogText.push_back(message);
  // With 54 slots, the 55th line moves the offset to 1, so the newest line stays in the last slot.
  // m_Locked holds the view still.
  if (static_cast<float>(m_LogText.size()) > ScreenDiv() && !m_Locked) ++m_TextOffset;
}

void Logging::Render() {
  Game* game = Game::Instance();
  host::World* world = game ? &game->world() : host::World::currentOrNull();
  if (!world) return;
  const host::Input& input = world->input();
  const auto lineCount = static_cast<int32_t>(m_LogText.size());

  m_ClickTimer -= world->time().frameTime;
  // Home and F1 share m_ClickTimer, so one toggle also delays the other.
  if (input.key(host::Key::Home) && m_ClickTimer <= 0.0f) {
    m_ClickTimer = kToggleRepeat;
    m_Locked = !m_Locked;
  }
  if (input.key(host::Key::PageUp)) m_TextOffset = std::max(0, m_TextOffset - 1);
  if (input.key(host::Key::PageDown)) m_TextOffset = std::min(lineCount, m_TextOffset + 1);
  if (input.key(host::Key::F1) && m_ClickTimer <= 0.0f) {
    m_ClickTimer = kToggleRepeat;
    if (game) game->m_LogSettings.m_OnScreen = !game->m_LogSettings.m_OnScreen;
  }
  // An empty log would otherwise leave the offset at -1 and the next line
  // would be drawn from before the start.
  if (input.key(host::Key::End)) m_TextOffset = std::max(0, lineCount - 1);

  // Tested after the keys, so F1 can bring a hidden log back.
  if (!game || !game->m_LogSettings.m_OnScreen) return;
  for (size_t i = 0; i < m_pLogs.size(); ++i) {
    const int64_t line = static_cast<int64_t>(i) + m_TextOffset;
    if (line < 0 || line >= lineCount) continue;
    world->overlay().label(m_pLogs[i].m_Rect, m_LogText[static_cast<size_t>(line)], m_pStyle);
  }
}

void Logging::ResetForTesting() {
  m_LogText.clear();
  m_pLogs.clear();
  m_pStyle = host::TextStyle{};
  m_TextOffset = 0;
  m_ScreenDiv = 0.0f;
  m_Locked = false;
  // Makes the next ScreenDiv call measure the height again.
  g_screenDivKnown = false;
}
