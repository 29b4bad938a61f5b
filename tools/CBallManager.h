#pragma once
// The lottery machine: spawns the 100 balls (0-99) from the pool group
// "ball", moves them at each fixed step inside a globe or a box, performs
// the draw and shows the drawn ball large.
//
// States acted on: Loading (waits for the key store and the pool, then
// hides the old balls and starts spawning), Spawning (one ball each time
// m_ReleaseTimer has gathered, at most one per step; the 100th starts a
// game), Playing. The balls move in every state.
//
// The manager works only while the lottery is the current tool: the range
// is the lottery's, and other tools should not pay for a hundred moving
// balls. Leaving the tool (its object goes inactive) stops all of it.
//
// Motion is per step, not per second: a ball's m_Direction is world units
// per fixed step, gravity is added per step, and the bounces are the
// machine's own rules (MoveGlobe, MoveBox). Every draw of the motion comes
// from the process generator, so a seeded run moves the same way each time.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "core/ComponentMessenger.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CBall.h"
#include "tools/CLargeBall.h"

class CBallManager : public CSingleton<CBallManager> {
  HOST_COMPONENT(CBallManager, CSingleton<CBallManager>)

 public:
  static void describe(host::TypeBuilder<CBallManager>& t);

  // Values are stored in scenes: never renumber.
  enum class _State : int32_t { Idle = 0, Spawning = 1, Playing = 2, Loading = 3, GameOver = 4, Title = 5, Drawn = 6 };
  enum class _Type : int32_t { Globe = 0, Bounce = 1, Pachinko = 2 };
  enum class _GameType : int32_t { SinglePlayer = 0, Multiplayer = 1 };

  static constexpr int32_t kBallCount = 100;

  // The large drawn ball of one machine.
  struct C3DBallData {
    host::ObjectRef m_3DBallPrefab;          // restarted (off, on) by each draw: its entry animation
    host::Ref<CBaseGraphic> m_BallMaterial;  // takes the decade colour of the drawn number
    host::Ref<CSprite> m_NumberMaterial;     // takes the number's image, optional
    host::Ref<CBaseBitmapFont> m_Value;      // shows the number, optional
    host::Ref<CBall> m_BallLook;             // a ball look that shows the number, optional
    host::Ref<CLargeBall> m_LargeBall;       // the large shaded ball: shows the number in its colour, optional
    static void describe(host::RecordBuilder<C3DBallData>& _record);
  };

  struct CTypeData {
    _Type m_Type = _Type::Globe;
    host::ObjectRef m_SpawnPoint;
    host::ObjectRef m_CenterPoint;    // the globe's centre, or the box's floor
    host::ObjectRef m_3DDarkOverlay;  // shown behind the drawn ball
    float m_RadiusOrFloor = 0.0f;     // the globe's radius for a ball's centre
    float m_BounceMultiplier = 1.0f;
    float m_Speed = 1.0f;  // gravity factor of each ball
    C3DBallData m_3DBallData;
    static void describe(host::RecordBuilder<CTypeData>& _record);
  };

  struct CBallData {
    int32_t m_Value = 0;
    host::Vec3 m_Position{0.0f};   // where it was spawned
    host::Vec3 m_Direction{0.0f};  // velocity, world units per step
    float m_Rotation = 0.0f;       // spin so far, degrees
    float m_Speed = 1.0f;
    host::Ref<CBall> m_BallComp;
    host::ObjectRef m_Ball;
    int32_t m_PoolItem = -1;  // the copy's index in the pool group
    bool m_WithinSelectedTube = true;
    bool m_Enabled = true;  // takes part in the motion
    static void describe(host::RecordBuilder<CBallData>& _record);
  };

  // ---- settings (run-time state marked) ----
  int32_t m_BallId = 0;                  // run-time: the next ball to spawn
  float m_InternalReleaseTimer = 0.0f;   // run-time
  host::Vec3 m_InternalDirection{0.0f};  // run-time scratch
  bool m_AudioAllowed = true;
  _State m_State = _State::Idle;
  _Type m_Type = _Type::Globe;
  float m_ReleaseTimer = 0.025f;
  std::string m_SavedSettingVarToUse;  // not empty: the lifetime counts are saved after each draw
  _GameType m_GameType = _GameType::SinglePlayer;
  host::ObjectRef m_BallPrefab;  // not used: balls come from the pool
  std::vector<CTypeData> m_TypeData;
  MessageList m_OnEnableMessages;
  MessageList m_OnFinishSpawnMessages;
  MessageList m_OnDrawBallMessages;  // not sent by anything
  MessageList m_OnAllBallsDrawnMessages;
  std::vector<CBallData> m_BallItems;  // run-time: entry i has number i
  int32_t m_CurrentGameTypeData = -1;  // run-time: index into m_TypeData; -1 none

  // ---- operations ----
  void Reset();
  void SetState(std::string _state);
  void InitDrawBallAnim();
  void Show3DBall();
  void ResetBallsAfterMinMaxUpdate();
  void HideBalls();
  void SlowToStop();
  void ShowAllowedBalls();
  void EnableSelectedBalls(int32_t _start, int32_t _end);
  void EnableDrawButton() {}
  int32_t VisibleBalls() const;
  // The machine: "Globe" / "Bounce" / "Pachinko" or its number. A change
  // refills the machine (state Loading).
  void SetType(std::string _arguments);

  const CTypeData* CurrentTypeData() const;
  // One fixed step of motion for every moving ball (public for tests and benchmarks).
  void MoveBalls(float _dt);

  // ---- lifecycle ----
  void onEnable() override;
  void onFixedStep() override;

 private:
  void Spawn(float _dt, int32_t _min, int32_t _max);
  void MoveGlobe(CBallData& _ball, host::Vec3& _position, const CTypeData& _type, float _s);
  void MoveBox(CBallData& _ball, host::Vec3& _position, const CTypeData& _type, float _s);
  void Hide3DBalls();
  // The current tool's range when the current tool is the lottery.
  bool LotteryRange(int32_t& _min, int32_t& _max) const;
};

template <>
struct host::EnumNames<CBallManager::_State> {
  using E = CBallManager::_State;
  static constexpr std::array<std::pair<std::string_view, E>, 7> members{{{"Idle", E::Idle},
                                                                          {"Spawning", E::Spawning},
                                                                          {"Playing", E::Playing},
                                                                          {"Loading", E::Loading},
                                                                          {"GameOver", E::GameOver},
                                                                          {"Title", E::Title},
                                                                          {"Drawn", E::Drawn}}};
};
template <>
struct host::EnumNames<CBallManager::_Type> {
  using E = CBallManager::_Type;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{
      {{"Globe", E::Globe}, {"Bounce", E::Bounce}, {"Pachinko", E::Pachinko}}};
};
template <>
struct host::EnumNames<CBallManager::_GameType> {
  using E = CBallManager::_GameType;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{
      {{"SinglePlayer", E::SinglePlayer}, {"Multiplayer", E::Multiplayer}}};
};
