/*
 * Covers random numbers, parsing of comma-separated arguments, filtered logging, scene queries and
 * the image trim scan, as static functions. The vector parsers share one template that either
 * fills every number or throws, so a caller never receives a half-read vector. A log line must
 * pass the running Game's settings and the type filter before it reaches the host log and, when
 * switched on, the screen. The trim scan finds the rectangle of non-transparent pixels and writes
 * its bounds, size and area back into the graphic it was given.
 */
#include "core/Util.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/Bounds.h"
#include "core/CGraphicInfo.h"
#include "core/Game.h"
#include "host/log.h"

uint64_t Util::m_OriginalRandomState = 0;

// ---- random ----

void Util::BuildRandomSeed() {
  // A seed fixed for the run (--seed) starts every Game from the same state,
  // or --seed would reproduce nothing.
  m_OriginalRandomState = host::Random::seedAtStart();
}

// Each call builds its own generator from a newly derived seed. The upper bound is exclusive,
// which ShuffleList relies on when it uses range(0, count) as an index.
int32_t Util::RandomRange(int32_t _min, int32_t _max) {
  host::Rng rng(host::Random::deriveSeed());
  return rng.range(_min, _max);
}

// ---- parsing ----

namespace {

// Fields past the first N are ignored, so "1,2,3" read with N = 2 gives {1, 2}.
template <size_t N>
std::array<float, N> ParseFloats(const std::string& _text) {
  const std::vector<std::string> fields = host::split(_text, ',');
  if (fields.size() < N)
    throw host::ParseError("\"" + _text + "\" has fewer than " + std::to_string(N) + " comma-separated numbers");
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) {
    const std::optional<float> v = host::parseFloat(fields[i]);
    if (!v) throw host::ParseError("\"" + _text + "\": field " + std::to_string(i) + " is no number");
    out[i] = *v;
  }
  return out;
}

}  // namespace

// Only the text before the first comma counts, and it must be exactly "1": "1,x" is true, "true"
// and " 1" are false. Without a comma, substr takes the whole text.
bool Util::ParseBool(const std::string& _text) {
  const size_t comma = _text.find(',');
  return std::string_view(_text).substr(0, comma) == "1";
}

host::Vec2 Util::Parse2(const std::string& _text) {
  const auto v = ParseFloats<2>(_text);
  return {v[0], v[1]};
}

host::Vec3 Util::Parse3(const std::string& _text) {
  const auto v = ParseFloats<3>(_text);
  return {v[0], v[1], v[2]};
}

host::Vec4 Util::Parse4(const std::string& _text) {
  const auto v = ParseFloats<4>(_text);
  return {v[0], v[1], v[2], v[3]};
}

// ---- logging ----

void Util::Log(const void* /*_object*/, const std::string& _text, host::SceneObject* _clickObject,
               Logging::_LogType _type) {
  Game* game = Game::Instance();
  if (!game || !game->m_LogSettings.m_Enabled || !Logging::isLogAllowed(_type)) return;

  const std::string line = _clickObject ? _clickObject->path() + ": " + _text : _text;
  switch (_type) {
    case Logging::_LogType::Error: host::logError(line); break;
    case Logging::_LogType::Warning: host::logWarning(line); break;
    default: host::logInfo(line); break;
  }
  // The screen message gets the bare text because the object travels as its own argument; the path
  // prefix is for the host log.
  if (game->m_LogSettings.m_OnScreen) Logging::Message(_text, _clickObject, _type);
}

// ---- scene ----

bool Util::IsClickWithinArea(const host::Vec3& _worldpoint, host::SceneObject* _object) {
  if (!_object) return false;
  // The first component that offers IMeshBounds decides alone; with none, or when it reports no
  // bounds, the click misses.
  const IMeshBounds* bounds = nullptr;
  for (host::Component* c : _object->components())
    if ((bounds = dynamic_cast<const IMeshBounds*>(c))) break;
  host::Vec3 min{0.0f}, max{0.0f};
  if (!bounds || !bounds->GetWorldBounds(min, max)) return false;
  // Depth plays no part: interface graphics sit at many z values in front of
  // one orthographic camera, and the touch point's z is the camera's.
  return _worldpoint.x >= min.x && _worldpoint.x <= max.x && _worldpoint.y >= min.y && _worldpoint.y <= max.y;
}

std::vector<host::SceneObject*> Util::GetAllObjectsInScene(bool _bOnlyRoot) {
  std::vector<host::SceneObject*> out;
  host::World* world = host::World::currentOrNull();
  if (!world) return out;
  constexpr uint32_t kHidden = host::NotEditable | host::HideAndDontSave;
  for (host::SceneObject* o : world->allObjects()) {
    if (!o || (o->hideFlags() & kHidden) != 0) continue;
    if (_bOnlyRoot && o->parent()) continue;
    out.push_back(o);
  }
  return out;
}

void Util::ResetScale(host::SceneObject* _parent, bool _recursive) {
  if (!_parent) return;
  _parent->setLocalScale(host::Vec3(1.0f));
  if (!_recursive) return;
  for (size_t i = 0; i < _parent->childCount(); ++i) ResetScale(_parent->child(i), true);
}

// The search starts at 0, so a curve without keys, or with negative times only, yields 0. Keys
// need not be in time order.
float Util::GetMaxTime(const host::Curve& _curve) {
  float maxTime = 0.0f;
  for (const host::Keyframe& key : _curve.keys())
    if (key.time >= maxTime) maxTime = key.time;
  return maxTime;
}

void Util::ScanForTrimValues(CGraphicInfo& _graphic) {
  if (!_graphic.m_Texture) return;
  const host::Texture& texture = *_graphic.m_Texture;
  const int w = texture.width();
  const int h = texture.height();
  const std::vector<host::Rgba8>& pixels = texture.pixels();
  // A sheet whose pixels went to the renderer keeps its whole extent.
  if (pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return;

  int minX = 9999, minY = 9999, maxX = 0, maxY = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)].a == 0) continue;
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      maxX = std::max(maxX, x);
      maxY = std::max(maxY, y);
    }
  // A maximum of 0 cannot tell "opaque only in column 0 / row 0" from
  // "nothing opaque"; both keep the whole extent on that side.
  if (maxX <= 0) maxX = w - 1;
  if (maxY <= 0) maxY = h - 1;
  if (minY == 9999) minY = 0;
  if (minX == 9999) minX = 0;

  _graphic.m_TrimBoundaries = {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX),
                               static_cast<float>(maxY)};
  // Both ends are inclusive, hence the + 1: opaque columns 3 to 10 and rows 4 to 9 give 8 by 6 and
  // a total of 48.
  const int trimW = maxX - minX + 1;
  const int trimH = maxY - minY + 1;
  if (trimW >= 0) _graphic.m_TrimmedSize.x = static_cast<float>(trimW);
  if (trimH >= 0) _graphic.m_TrimmedSize.y = static_cast<float>(trimH);
  _graphic.m_TotalSize = _graphic.m_TrimmedSize.x * _graphic.m_TrimmedSize.y;
}
