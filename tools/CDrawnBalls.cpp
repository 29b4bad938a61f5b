/*
 * Keeps the lottery's draw state and mirrors it on the board, the strip and the stored counts. The
 * first fixed step after the metadata has loaded reads the counts, then makes and shades the
 * board. A draw has two halves: GetUsableBall moves a number from m_BallsAllowed to
 * m_InGameDrawnBalls, and UpdateDrawnBall counts it and marks its tile. For a new game
 * ClearInGameDrawnBallsArray has to come before ResetBallsAllowedArray, because it also empties
 * the allowed list that the reset fills.
 */
#include "tools/CDrawnBalls.h"

#include <algorithm>
#include <limits>

#include "core/CPoolManager.h"
#include "data/CMetaData.h"
#include "data/StoredValues.h"
#include "graphics/CBaseBitmapFont.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/random.h"
#include "host/text.h"
#include "tools/CBall.h"
#include "tools/CBallManager.h"
#include "tools/CDrawnBallPrefab.h"
#include "tools/CGameManager.h"
#include "tools/CGlobalStyleLottery.h"
#include "widgets/WidgetSupport.h"

void CDrawnBalls::describe(host::TypeBuilder<CDrawnBalls>& t) {
  using D = CDrawnBalls;
  // The cast on the last operation picks the overload without arguments; the bare name would be
  // ambiguous.
  t.field("m_DrawnBallParent", &D::m_DrawnBallParent)
      .field("m_Balls", &D::m_Balls)
      .field("m_BoardTilePrefab", &D::m_BoardTilePrefab)
      .field("m_BoardSpacing", &D::m_BoardSpacing)
      .field("m_BallsAllowed", &D::m_BallsAllowed)
      .field("m_InGameDrawnBalls", &D::m_InGameDrawnBalls)
      .field("m_DrawnBallTotals", &D::m_DrawnBallTotals)
      .field("m_Initialised", &D::m_Initialised)
      .op("SetAndShowInitialDrawnBalls", &D::SetAndShowInitialDrawnBalls)
      .op("ClearInGameDrawnBallsArray", &D::ClearInGameDrawnBallsArray)
      .op("ResetBallsAllowedArray", static_cast<void (D::*)()>(&D::ResetBallsAllowedArray));
}

// The argument is the decade's index, not its first number: 3 gives "balls30".
std::string CDrawnBalls::CountKey(int32_t _decade) { return "balls" + std::to_string(_decade * 10); }

namespace {

// Every graphic of a tile (its sprite, the face and label under it) at one
// alpha, which is also the most a fade may give them.
void SetTileAlpha(host::SceneObject& _tile, float _alpha) {
  for (CBaseGraphic* graphic : _tile.getComponents<CBaseGraphic>()) {
    graphic->SetMaxAlpha(_alpha);
    graphic->ModifyColourAndAlpha(_alpha, _alpha);
  }
  for (size_t i = 0; i < _tile.childCount(); ++i)
    if (host::SceneObject* child = _tile.child(i)) SetTileAlpha(*child, _alpha);
}

}  // namespace

// ---- the game ----------------------------------------------------------------

void CDrawnBalls::ClearInGameDrawnBallsArray() {
  // With both lists empty GetUsableBall returns -1 until a reset refills the allowed numbers.
  // Lifetime counts are kept, and the tiles keep their shading until SetAndShowInitialDrawnBalls
  // runs.
  m_BallsAllowed.clear();
  m_InGameDrawnBalls.clear();
}

int32_t CDrawnBalls::LastBallValue() const { return m_InGameDrawnBalls.empty() ? -1 : m_InGameDrawnBalls.back(); }

bool CDrawnBalls::WasDrawn(int32_t _value) const {
  return std::find(m_InGameDrawnBalls.begin(), m_InGameDrawnBalls.end(), _value) != m_InGameDrawnBalls.end();
}

int32_t CDrawnBalls::GetUsableBall() {
  if (m_BallsAllowed.empty()) return -1;
  // The index runs from 0 to size - 1. With {1, 2, 3, 4} allowed, index 2 returns 3 and leaves {1,
  // 2, 4}; erasing the number is what prevents a second draw of it in the same game.
  const auto index = static_cast<size_t>(host::Random::range(0, static_cast<int32_t>(m_BallsAllowed.size())));
  const int32_t n = m_BallsAllowed[index];
  m_BallsAllowed.erase(m_BallsAllowed.begin() + static_cast<std::ptrdiff_t>(index));
  m_InGameDrawnBalls.push_back(n);
  return n;
}

void CDrawnBalls::UpdateDrawnBall(int32_t _ballId) {
  if (_ballId < 0 || _ballId >= kNumbers) {
    widgets::LogProblem(*this, "[ Ball Out Of Range ] " + std::to_string(_ballId) + " has no count");
    return;
  }
  // The list is padded with zeros before the reference below is taken, since resizing may move the
  // elements.
  if (m_DrawnBallTotals.size() < static_cast<size_t>(kNumbers)) m_DrawnBallTotals.resize(kNumbers, 0);
  int32_t& count = m_DrawnBallTotals[static_cast<size_t>(_ballId)];
  if (count < std::numeric_limits<int32_t>::max()) ++count;
  // Without a named setting the count still rises in memory, but this draw does not write it to
  // the store.
  const CBallManager* manager = CBallManager::Instance();
  if (manager && !manager->m_SavedSettingVarToUse.empty()) SaveTotals();
  // The board may be absent or shorter than 100 tiles, so the number is checked against its size
  // as well.
  if (static_cast<size_t>(_ballId) < m_Balls.size())
    if (CSprite* tile = m_Balls[static_cast<size_t>(_ballId)].get()) SetTileAlpha(tile->object(), kDrawnAlpha);
}

void CDrawnBalls::ResetBallsAllowedArray() {
  CGameManager* gm = CGameManager::Instance();
  auto* lottery = gm ? dynamic_cast<CGlobalStyleLottery*>(gm->m_CurrentApp.get()) : nullptr;
  if (!lottery) {
    widgets::LogProblem(*this, "[ No Lottery ] the current tool is not the lottery; the game is not reset");
    return;
  }
  // The range arrives as floats and is cut to whole numbers: 1.0 and 49.0 allow 1 to 49.
  const host::Vec2 range = lottery->GetMinMaxBallValues();
  ResetBallsAllowedArray(static_cast<int32_t>(range.x), static_cast<int32_t>(range.y));
}

void CDrawnBalls::ResetBallsAllowedArray(int32_t _min, int32_t _max) {
  m_BallsAllowed.clear();
  // Both ends are included; a minimum above the maximum leaves nothing to draw. m_InGameDrawnBalls
  // is not touched here.
  for (int32_t n = _min; n <= _max; ++n) m_BallsAllowed.push_back(n);
  if (CPoolManager* pool = CPoolManager::Instance()) pool->HideAll("drawnBall");
  PlaceStripItems();
  CGameManager* gm = CGameManager::Instance();
  // The tool is looked up again because this overload can be called directly; if it is not the
  // lottery, only the strip reset is left out.
  if (auto* lottery = gm ? dynamic_cast<CGlobalStyleLottery*>(gm->m_CurrentApp.get()) : nullptr) lottery->ResetStrip();
}

// ---- the board ---------------------------------------------------------------

void CDrawnBalls::SetAndShowInitialDrawnBalls() {
  for (size_t i = 0; i < m_Balls.size(); ++i)
    if (CSprite* tile = m_Balls[i].get())
      SetTileAlpha(tile->object(), WasDrawn(static_cast<int32_t>(i)) ? kDrawnAlpha : kNotDrawnAlpha);
}

void CDrawnBalls::BuildBoard() {
  // A board that already has entries, authored or built earlier, is kept as it is.
  if (!m_Balls.empty()) return;
  host::SceneObject* tileTemplate = m_BoardTilePrefab.get();
  if (!tileTemplate) return;
  host::SceneObject* parent = m_DrawnBallParent.get();
  if (!parent) parent = &object();
  const CGameManager* gm = CGameManager::Instance();
  for (int32_t n = 0; n < kNumbers; ++n) {
    host::SceneObject& tile = world().instantiate(*tileTemplate, parent);
    tile.setName("Tile" + std::to_string(n));
    // The remainder is the column and the quotient the row, with rows going down: at a spacing of
    // 48, number 37 lies at (336, -144).
    tile.setLocalPosition(
        {static_cast<float>(n % 10) * m_BoardSpacing.x, -static_cast<float>(n / 10) * m_BoardSpacing.y, 0.0f});
    tile.setActive(true);
    // A small ball of its own decade, or a tile in the decade colour.
    if (CBall* ball = tile.getComponent<CBall>()) ball->UpdateValue(n);
    else if (CDrawnBallPrefab* look = tile.getComponent<CDrawnBallPrefab>())
      look->SetValue(gm ? gm->GetColourFromNumber(n) : host::Color{}, n);
    CSprite* sprite = tile.getComponent<CSprite>();
    if (!sprite) {
      widgets::LogProblem(*this, "[ Missing Tile Sprite ] the template " + tileTemplate->path() +
                                     " has no CSprite; the board is not made");
      // The missing sprite belongs to the template, so further copies would lack it too. The list
      // is emptied so that no partial board remains.
      world().destroy(tile);
      m_Balls.clear();
      return;
    }
    // Appending in number order makes index n the tile of number n, which UpdateDrawnBall and
    // SetAndShowInitialDrawnBalls rely on.
    m_Balls.push_back(sprite);
  }
}

void CDrawnBalls::PlaceStripItems() {
  CPoolManager* pool = CPoolManager::Instance();
  CPoolGroup* group = pool ? pool->FindGroup("drawnBall") : nullptr;
  if (!group) return;
  for (size_t i = 0; i < group->m_PoolPrefabArray.size(); ++i) {
    host::SceneObject* o = group->m_PoolPrefabArray[i].m_Object.get();
    if (!o) continue;
    const host::Vec3 p = o->localPosition();
    // Position follows the pool index, so entry 2 goes to x 388 and a missing object leaves its
    // gap. Height and depth stay as they were.
    o->setLocalPosition({static_cast<float>(i) * kStripSpacing, p.y, p.z});
    o->setActive(false);
  }
}

// ---- lifetime counts ---------------------------------------------------------

void CDrawnBalls::LoadTotals() {
  host::Preferences& prefs = host::Preferences::shared();
  // Everything starts at zero, so a field that is skipped below needs no further handling.
  m_DrawnBallTotals.assign(kNumbers, 0);
  bool written = false;
  for (int32_t k = 0; k < kCountKeys; ++k) {
    const std::string key = CountKey(k);
    const std::optional<std::string> stored = StoredValues::ReadText(prefs, key);
    if (!stored) {
      // A new store gets its ten keys of zeros; a key lost from an older one is made again.
      written = true;
      prefs.setString(key, "0,0,0,0,0,0,0,0,0,0");
      continue;
    }
    const std::vector<std::string> fields = host::split(*stored, ',');
    // For "balls20" holding "4,x,7", 20 gets 4, 21 gets 0 and 22 gets 7; the key is rewritten as
    // "4,0,7,0,0,0,0,0,0,0".
    bool repaired = fields.size() != static_cast<size_t>(kCountKeys);
    for (int32_t i = 0; i < kCountKeys && static_cast<size_t>(i) < fields.size(); ++i) {
      const std::optional<int64_t> count = host::parseInt64(fields[static_cast<size_t>(i)]);
      if (!count || *count < 0) {
        host::logWarning("[ Bad Ball Count ] \"" + key + "\" field " + std::to_string(i) + " holds \"" +
                         fields[static_cast<size_t>(i)] + "\"; the count of " + std::to_string(k * 10 + i) +
                         " reads 0");
        repaired = true;
        continue;
      }
      // Parsing in 64 bits lets a count that is too large be recognised before it is narrowed:
      // 3000000000 becomes 2147483647 and marks the key for rewriting.
      const int64_t capped = std::min<int64_t>(*count, std::numeric_limits<int32_t>::max());
      if (capped != *count) repaired = true;
      m_DrawnBallTotals[static_cast<size_t>(k * 10 + i)] = static_cast<int32_t>(capped);
    }
    if (repaired) {
      host::logWarning("[ Ball Counts Repaired ] \"" + key + "\" held \"" + *stored + "\" (" +
                       std::to_string(fields.size()) + " fields); rewritten with ten counts");
      written = true;
      std::string text;
      for (int32_t i = 0; i < kCountKeys; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(m_DrawnBallTotals[static_cast<size_t>(k * 10 + i)]);
      }
      prefs.setString(key, text);
    }
  }
  // One save covers all changed keys; when every key was in order the store is not written.
  if (written) prefs.save();
}

void CDrawnBalls::SaveTotals() const {
  host::Preferences& prefs = host::Preferences::shared();
  for (int32_t k = 0; k < kCountKeys; ++k) {
    std::string text;
    for (int32_t i = 0; i < kCountKeys; ++i) {
      if (i > 0) text += ',';
      // Total gives 0 beyond the end of the list, so each key gets ten fields even when fewer
      // counts are held.
      text += std::to_string(Total(k * 10 + i));
    }
    prefs.setString(CountKey(k), text);
  }
  prefs.save();
}

int32_t CDrawnBalls::Total(int32_t _value) const {
  if (_value < 0 || static_cast<size_t>(_value) >= m_DrawnBallTotals.size()) return 0;
  return m_DrawnBallTotals[static_cast<size_t>(_value)];
}

void CDrawnBalls::onFixedStep() {
  if (m_Initialised) return;
  const CMetaData* metaData = CMetaData::Instance();
  // The metadata may not be ready yet, so this tries again on each fixed step until it is.
  if (!metaData || !metaData->IsDataLoaded()) return;
  LoadTotals();
  // The board has to exist before it can be shaded. The flag is set last and ends the polling,
  // even if no board was made.
  BuildBoard();
  SetAndShowInitialDrawnBalls();
  PlaceStripItems();
  m_Initialised = true;
}
