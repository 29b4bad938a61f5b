#pragma once
// The scene-wide player of sound. It holds the named audio items (music,
// effects, speech), named groups of items (one member is picked at random),
// the sounds playing now, and a play list of speech items spoken back to back.
// Message lists drive it with short comma-separated commands:
//
//   Play, PlaySpeech          name,loop,autoplay,volume       "Click,0,1,0.3"
//   PlayFromGroup             group,loop,autoplay,volume
//   Fade                      name,clear,seconds,target[,end action 0|1|2]
//   StopAndDelete             name,clear,seconds
//   Delete                    name (first sound whose name contains it)
//   SetVolumeOfPlayingResoure name,volume
//   ResetVolumeOfPlayingResource name
//   EnableAudio               true|1|false|0|flip[,start volume[,global volume]]
//   SetSFXVolume              volume
//   AddToPLayList             speech item name
//
// A flag is on only when its field is exactly "1". A command with too few
// fields or a volume that is no number fails with host::ParseError, which the
// message boundary logs. The user's sound switch lives in the preference
// store under "audioenabled" ("1" on, "0" off).
//
// Sounds play on host::AudioSource components added to the library's own
// object, one per sound, and are checked each fixed step: a sound that is
// neither playing nor looping goes, and a finished speech sound starts the
// next play-list entry.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "core/ComponentMessenger.h"
#include "host/audio.h"
#include "host/math.h"
#include "host/registry.h"

enum class _AudioType : int32_t { Music = 1, SFX = 2, Speech = 4 };
// The quad modifiers of the graphics have a _ModifierType of their own, so
// the sound modifier's lives in a namespace and is named through the library
// (CAudioLibrary::_ModifierType).
namespace audio_enums {
enum class _ModifierType : int32_t { Fade = 0, StopAndDelete = 1 };
}

template <>
struct host::EnumNames<_AudioType> {
  using E = _AudioType;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{
      {{"Music", E::Music}, {"SFX", E::SFX}, {"Speech", E::Speech}}};
};
template <>
struct host::EnumNames<audio_enums::_ModifierType> {
  using E = audio_enums::_ModifierType;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{
      {{"Fade", E::Fade}, {"StopAndDelete", E::StopAndDelete}}};
};

class CAudioLibrary : public CSingleton<CAudioLibrary> {
  HOST_COMPONENT(CAudioLibrary, CSingleton<CAudioLibrary>)

 public:
  using _ModifierType = audio_enums::_ModifierType;

  struct CAudioItem {
    std::string m_Name;
    std::shared_ptr<host::AudioClip> m_AudioFile;
    _AudioType m_AudioType = _AudioType::Music;
  };

  struct CAudioGroup {
    std::string m_Name;
    std::vector<std::string> m_Resource;  // item names
  };

  struct CModifier {
    _ModifierType m_Type = _ModifierType::Fade;
    float m_Timer = 0.0f;              // seconds left
    host::Vec4 m_Value{0.0f};          // x: the fade's target volume
    int32_t m_DeleteWhenFinished = 1;  // 0: nothing, 1: stop the sound, 2: remove the modifier
    float m_InitialTimer = 0.0f;
    host::Vec4 m_InitialValues{0.0f};  // x: the volume when the fade began
    bool m_Enabled = true;
    MessageList m_OnModifierFinishMessages;
    uint64_t m_Serial = 0;  // identity while messages may reshape the lists
  };

  struct CSound {
    bool m_Loop = false;
    std::string m_Name;
    std::string m_UniqueName;
    host::Ref<host::AudioSource> m_Source;
    std::shared_ptr<host::AudioClip> m_Clip;
    bool m_Playing = false;  // asked to play at once
    float m_OriginalVolume = 1.0f;
    // A copy of the item it was played from; none for resources added directly.
    std::optional<CAudioItem> m_LibraryItem;
    std::vector<CModifier> m_Modifiers;
    uint64_t m_Serial = 0;
  };

  static void describe(host::TypeBuilder<CAudioLibrary>& t);

  CAudioLibrary() = default;
  // A template copy takes the settings; sounds and the play list are the
  // original's own.
  CAudioLibrary(const CAudioLibrary& _other);
  CAudioLibrary& operator=(const CAudioLibrary&) = delete;

  // ---- settings ----
  std::string m_AudioFolder = "audio";
  std::string m_SpeechFolder = "audio/speech";
  // The catalogue resource that fills the items and groups when the library
  // starts ("audio/library.json" in the app); empty: the scene fills them.
  std::string m_CatalogueFile;
  float m_GlobalMusicVolume = 1.0f;
  float m_GlobalSFXVolume = 1.0f;
  float m_GlobalSpeechVolume = 1.0f;
  std::vector<CSound> m_ActiveSounds;
  std::vector<CSound> m_ActiveSpeechSounds;
  std::vector<CAudioItem> m_AudioItems;
  std::vector<CAudioItem> m_SpeechItems;
  std::vector<CAudioGroup> m_AudioGroups;
  MessageList m_OnVolumeEnabledMessages;
  MessageList m_OnVolumeDisabledMessages;
  MessageList m_OnPlayListFinishedMessages;
  std::vector<std::string> m_PlayList;

  // ---- properties ----
  float GlobalMusicVolume() const { return m_GlobalMusicVolume; }
  void GlobalMusicVolume(float _value) { m_GlobalMusicVolume = _value; }
  float GlobalSFXVolume() const { return m_GlobalSFXVolume; }
  void GlobalSFXVolume(float _value) { m_GlobalSFXVolume = _value; }
  float GlobalSpeechVolume() const { return m_GlobalSpeechVolume; }
  void GlobalSpeechVolume(float _value) { m_GlobalSpeechVolume = _value; }
  const std::vector<std::string>& PlayList() const { return m_PlayList; }
  void PlayList(std::vector<std::string> _value) { m_PlayList = std::move(_value); }

  // ---- playing ----
  void Play(const std::string& _arguments);
  void PlaySpeech(const std::string& _arguments);
  void PlayFromGroup(const std::string& _arguments);
  // Pitch 1 + 0.07 · _pitch; the arguments may add a fifth field, the unique name.
  void PlayModifyPitch(const std::string& _arguments, float _pitch);
  // A clip by resource path, not from the items. The sound is valid until
  // the lists next change.
  CSound* Add(const std::string& _resource, bool _loop, bool _autoplay, float _volume);
  void Destroy(const CSound* _sound);
  void Delete(const std::string& _arguments);
  // The first music or effect sound whose unique name or name contains the
  // text, ignoring case; valid until the lists next change.
  CSound* Find(const std::string& _name);
  CSound* IsPlaying(const std::string& _resource);

  // ---- modifiers and volume ----
  void Fade(const std::string& _arguments);
  void StopAndDelete(const std::string& _arguments);
  void SetVolumeOfPlayingResoure(const std::string& _arguments);
  void ResetVolumeOfPlayingResource(const std::string& _arguments);
  void SetVolume(float _volume);
  void SetVolume(float _volume, _AudioType _audiotype);
  void SetSFXVolume(const std::string& _arguments);
  void ResetVolume(float _startVolume, float _globalvolume);
  void EnableAudio(const std::string& _arguments);

  // Speech searches m_SpeechItems, any other type m_AudioItems; names match
  // ignoring case. Valid until the item lists change.
  const CAudioItem* GetItemFromLibrary(const std::string& _name, _AudioType _type) const;

  // ---- play list ----
  void CreatePlayList(const std::vector<std::string>& _strings);
  void InitPlayList() { m_PlayList.clear(); }
  void AddToPLayList(const std::string& _arguments) { m_PlayList.push_back(_arguments); }
  // Plays the next entry that has a speech clip; entries without one are
  // skipped, and when none is left the finished messages go.
  void StartPlayList();

  // True once the library has started with its items in place: what sound
  // components wait for before they play.
  bool ItemsAvailable() const { return m_ItemsReady; }

  void onStart() override;
  void onFixedStep() override;
  void onDestroy() override;

 private:
  struct PlayCommand {
    std::string m_Name;
    bool m_Loop = false;
    bool m_AutoPlay = true;
    float m_Volume = 1.0f;
    std::string m_UniqueName;
    std::string m_Rest;  // the fields after the name, as given
  };
  static PlayCommand ParsePlay(const char* _operation, const std::string& _arguments);

  CSound* StartSound(const CAudioItem& _item, const PlayCommand& _command, float _pitch, bool _alwaysActiveList);
  float FactorOf(const CSound& _sound) const;
  float FactorOf(_AudioType _type) const;
  void UpdateModifiers(uint64_t _serial, float _step);
  CSound* FindActive(uint64_t _serial);
  void RemoveAt(std::vector<CSound>& _list, size_t _index);
  void ForEachSound(const std::function<void(CSound&)>& _fn);

  bool m_ItemsReady = false;
  uint64_t m_NextSerial = 0;
  int m_GroupDepth = 0;
};
