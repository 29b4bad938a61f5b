#pragma once
// The lottery's numbers: which numbers of the range may still be drawn in
// this game, which have been drawn (in draw order), the board of all
// numbers (drawn ones opaque, the others faint), and how many times each
// number 0-99 has ever been drawn.
//
// Draws are uniform: each draw takes an index uniformly from the numbers
// still allowed (the process generator, so a seeded run repeats its draws).
//
// Lifetime counts live in ten preference keys, "balls0", "balls10" ...
// "balls90", each holding the ten counts of its decade joined by commas.
// A key that is missing, short, long or holds a field that is no count is
// repaired field by field when it is read (a bad field reads 0, with a log
// line; a missing one is 0; extra ones are dropped) and written back, so
// the count of one number never moves to another. Counts saturate at the
// top of the 32-bit range. After a draw all ten keys are written and the
// store is saved once (the store's save is atomic).
//
// The board: m_Balls[i] marks number i. When it is empty at start and a
// tile template is set, the board is made of 100 copies of the template,
// ten to a row under m_DrawnBallParent; a tile that carries a CBall shows
// its number as a small ball, one that carries a CDrawnBallPrefab as a tile
// in its decade colour.

#include <cstdint>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "graphics/CSprite.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CDrawnBalls : public CSingleton<CDrawnBalls> {
  HOST_COMPONENT(CDrawnBalls, CSingleton<CDrawnBalls>)

 public:
  static void describe(host::TypeBuilder<CDrawnBalls>& t);

  static constexpr int32_t kNumbers = 100;   // the balls 0-99
  static constexpr int32_t kCountKeys = 10;  // "balls0" ... "balls90"
  static constexpr float kDrawnAlpha = 1.0f;
  static constexpr float kNotDrawnAlpha = 0.2f;
  static constexpr float kStripSpacing = 194.0f;  // local x between strip entries

  // "balls" + 10 k.
  static std::string CountKey(int32_t _decade);

  // ---- settings (run-time state marked) ----
  host::ObjectRef m_DrawnBallParent;        // parent of a board made from the tile template
  std::vector<host::Ref<CSprite>> m_Balls;  // the board: entry i marks number i
  host::ObjectRef m_BoardTilePrefab;        // template of one board tile (a CSprite at its root)
  host::Vec2 m_BoardSpacing{48.0f, 48.0f};  // between board tiles, x right and y down
  std::vector<int32_t> m_BallsAllowed;      // run-time: still drawable in this game
  std::vector<int32_t> m_InGameDrawnBalls;  // run-time: drawn in this game, in draw order
  std::vector<int32_t> m_DrawnBallTotals;   // run-time: entry i = lifetime count of number i
  bool m_Initialised = false;               // run-time

  // ---- operations ----
  // Every board tile opaque when drawn in this game, faint otherwise.
  void SetAndShowInitialDrawnBalls();
  void ClearInGameDrawnBallsArray();
  // The latest number drawn in this game; -1 before the first.
  int32_t LastBallValue() const;
  bool AnyUsableBallsLeft() const { return !m_BallsAllowed.empty(); }
  bool WasDrawn(int32_t _value) const;
  // Takes a number uniformly from the allowed ones into the drawn list; -1
  // (and nothing changes) when none is left.
  int32_t GetUsableBall();
  // Counts the draw of the number, saves the counts when the ball manager
  // names a saved setting, and marks it on the board.
  void UpdateDrawnBall(int32_t _ballId);
  // A new game over the current tool's range: allowed = min..max, the strip emptied.
  void ResetBallsAllowedArray();
  // The same over an explicit range (already clamped and ordered by the caller).
  void ResetBallsAllowedArray(int32_t _min, int32_t _max);
  // Reads the ten count keys (repairing them) into m_DrawnBallTotals.
  void LoadTotals();
  // Writes the ten count keys and saves the store once.
  void SaveTotals() const;
  // The lifetime count of a number; 0 outside 0-99.
  int32_t Total(int32_t _value) const;

  // ---- lifecycle ----
  void onFixedStep() override;

 private:
  void BuildBoard();
  void PlaceStripItems();
};
