/*
 * Carries out comma-separated text commands by creating audio sources on the library's own object
 * and following each one until it ends. A play command is parsed, its name is looked up among the
 * items or groups, and StartSound adds the sound to one of two lists: speech, or everything else.
 * The fixed step runs fades and timed stops on the second list, removes ended sounds from both and
 * moves the speech play list on. Messages sent on the way can change these lists, so sounds and
 * modifiers carry serials from one shared counter and are looked up again afterwards.
 */
#include "audio/CAudioLibrary.h"

#include <algorithm>

#include "audio/CAudioCatalogue.h"
#include "core/Logging.h"
#include "core/Util.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/random.h"
#include "host/text.h"

namespace {

// Holds "1" or "0"; onStart reads it back and EnableAudio writes it.
constexpr const char* kAudioEnabledKey = "audioenabled";
// Groups may name groups; a group that reaches itself would never end.
constexpr int kMaxGroupDepth = 8;

// Only the exact text "1" is on; "true" counts as off here, unlike in EnableAudio.
bool IsFlag(const std::string& _field) { return _field == "1"; }

// Containment ignoring case. An empty text finds nothing: a command with no
// name must not stop or fade whichever sound happens to come first.
bool ContainsIgnoringCase(const std::string& _haystack, const std::string& _needle) {
  if (_needle.empty()) return false;
  return host::toLower(_haystack).find(host::toLower(_needle)) != std::string::npos;
}

// Checks only for too few fields; extra ones pass, which is how Play and Fade take an optional
// fifth field.
std::vector<std::string> Fields(const char* _operation, const std::string& _arguments, size_t _needed,
                                const char* _format) {
  std::vector<std::string> fields = host::split(_arguments, ',');
  if (fields.size() < _needed)
    throw host::ParseError(std::string(_operation) + ": \"" + _arguments + "\" is not " + _format);
  return fields;
}

void LogAudio(const std::string& _text) { Util::Log(nullptr, _text, nullptr, Logging::_LogType::Audio); }

}  // namespace

// SetVolume is overloaded, so the cast picks the version with one float; the typed version is
// reached by text through SetSFXVolume.
void CAudioLibrary::describe(host::TypeBuilder<CAudioLibrary>& t) {
  t.field("m_AudioFolder", &CAudioLibrary::m_AudioFolder)
      .field("m_SpeechFolder", &CAudioLibrary::m_SpeechFolder)
      .field("m_CatalogueFile", &CAudioLibrary::m_CatalogueFile)
      .field("m_GlobalMusicVolume", &CAudioLibrary::m_GlobalMusicVolume)
      .field("m_GlobalSFXVolume", &CAudioLibrary::m_GlobalSFXVolume)
      .field("m_GlobalSpeechVolume", &CAudioLibrary::m_GlobalSpeechVolume)
      .op("Play", &CAudioLibrary::Play)
      .op("PlaySpeech", &CAudioLibrary::PlaySpeech)
      .op("PlayFromGroup", &CAudioLibrary::PlayFromGroup)
      .op("Delete", &CAudioLibrary::Delete)
      .op("Fade", &CAudioLibrary::Fade)
      .op("StopAndDelete", &CAudioLibrary::StopAndDelete)
      .op("SetVolumeOfPlayingResoure", &CAudioLibrary::SetVolumeOfPlayingResoure)
      .op("ResetVolumeOfPlayingResource", &CAudioLibrary::ResetVolumeOfPlayingResource)
      .op("SetVolume", static_cast<void (CAudioLibrary::*)(float)>(&CAudioLibrary::SetVolume))
      .op("SetSFXVolume", &CAudioLibrary::SetSFXVolume)
      .op("EnableAudio", &CAudioLibrary::EnableAudio)
      .op("InitPlayList", &CAudioLibrary::InitPlayList)
      .op("AddToPLayList", &CAudioLibrary::AddToPLayList)
      .op("StartPlayList", &CAudioLibrary::StartPlayList);
}

// Copies settings, items, groups and messages by hand, but not the running sounds, the play list
// or the serial counter, so two libraries never manage the same sources. A new setting must be
// added to this list or copies will lose it.
CAudioLibrary::CAudioLibrary(const CAudioLibrary& _other)
    : CSingleton<CAudioLibrary>(_other),
      m_AudioFolder(_other.m_AudioFolder),
      m_SpeechFolder(_other.m_SpeechFolder),
      m_CatalogueFile(_other.m_CatalogueFile),
      m_GlobalMusicVolume(_other.m_GlobalMusicVolume),
      m_GlobalSFXVolume(_other.m_GlobalSFXVolume),
      m_GlobalSpeechVolume(_other.m_GlobalSpeechVolume),
      m_AudioItems(_other.m_AudioItems),
      m_SpeechItems(_other.m_SpeechItems),
      m_AudioGroups(_other.m_AudioGroups),
      m_OnVolumeEnabledMessages(_other.m_OnVolumeEnabledMessages),
      m_OnVolumeDisabledMessages(_other.m_OnVolumeDisabledMessages),
      m_OnPlayListFinishedMessages(_other.m_OnPlayListFinishedMessages) {}

// ---- lifecycle --------------------------------------------------------------

void CAudioLibrary::onStart() {
  CSingleton<CAudioLibrary>::onStart();
  if (!m_CatalogueFile.empty()) LoadAudioLibrary(*this, m_CatalogueFile);
  m_ItemsReady = true;

  host::Preferences& prefs = host::Preferences::shared();
  // On a first run only the preference is written: the global volumes keep the values they already
  // have and no enabled messages are sent.
  if (!prefs.hasKey(kAudioEnabledKey)) {
    prefs.setString(kAudioEnabledKey, "1");
    prefs.save();
    return;
  }
  const std::string stored = prefs.getString(kAudioEnabledKey, "1");
  try {
    // This also replaces the three global volumes and sends the enabled or disabled messages, so
    // it comes after the catalogue is loaded.
    EnableAudio(stored);
  } catch (const host::ParseError&) {
    // A value this build never writes: sound on, and the store mended.
    host::logWarning("CAudioLibrary: the stored \"audioenabled\" is \"" + stored + "\"; sound is switched on");
    EnableAudio("1");
  }
}

void CAudioLibrary::onDestroy() {
  ForEachSound([this](CSound& _sound) {
    if (host::AudioSource* source = _sound.m_Source.get()) {
      source->stop();
      world().destroy(*source);
    }
  });
  m_ActiveSounds.clear();
  m_ActiveSpeechSounds.clear();
}

void CAudioLibrary::onFixedStep() {
  const float step = world().time().fixedStep;

  // Music and effects: modifiers, then removal of what has ended. Messages
  // sent from here may reshape the lists, so every pass re-reads them.
  for (size_t i = m_ActiveSounds.size(); i-- > 0;) {
    // A message sent in an earlier pass may have shortened the list, so the index is checked
    // before it is used.
    if (i >= m_ActiveSounds.size() || !m_ActiveSounds[i].m_Source) continue;
    // The serial stays valid when the list is changed during UpdateModifiers; an index or pointer
    // might then mean another sound.
    const uint64_t serial = m_ActiveSounds[i].m_Serial;
    UpdateModifiers(serial, step);
    CSound* sound = FindActive(serial);
    if (!sound) continue;
    const host::AudioSource* source = sound->m_Source.get();
    // A looping source is kept even when it is not playing, which is why an end action of 1 clears
    // the loop flag as well as stopping the source.
    if (!source || source->isPlaying() || source->loop()) continue;
    // The index is worked out from the pointer just found, since i may no longer be this sound's
    // place.
    RemoveAt(m_ActiveSounds, static_cast<size_t>(sound - m_ActiveSounds.data()));
  }

  // Speech: an ended sound makes way for the next play-list entry.
  for (size_t i = m_ActiveSpeechSounds.size(); i-- > 0;) {
    if (i >= m_ActiveSpeechSounds.size()) continue;
    const host::AudioSource* source = m_ActiveSpeechSounds[i].m_Source.get();
    if (!source || source->isPlaying() || source->loop()) continue;
    // The entry is removed before the next one starts. StartPlayList appends its sound at the end,
    // and the backward loop does not visit it in this step.
    RemoveAt(m_ActiveSpeechSounds, i);
    if (!m_PlayList.empty()) StartPlayList();
    else Util::ProcessMessages(m_OnPlayListFinishedMessages, this);
  }
}

// Runs each enabled modifier of one sound for one step, newest first. Going backwards lets the
// current modifier be erased without skipping another, and the sound is looked up again on each
// pass because messages may have moved or removed it.
void CAudioLibrary::UpdateModifiers(uint64_t _serial, float _step) {
  CSound* sound = FindActive(_serial);
  if (!sound) return;
  for (size_t m = sound->m_Modifiers.size(); m-- > 0;) {
    sound = FindActive(_serial);
    if (!sound) return;
    if (m >= sound->m_Modifiers.size() || !sound->m_Modifiers[m].m_Enabled) continue;
    CModifier& modifier = sound->m_Modifiers[m];
    host::AudioSource* source = sound->m_Source.get();
    if (!source) return;

    // The level runs in a straight line from start to target as the timer falls. With a music
    // volume of 1, a fade from 1 to 0 over 2 seconds in steps of 0.5 sets 1, 0.75, 0.5 and 0.25,
    // and the end branch below then sets 0.
    if (modifier.m_Type == CAudioLibrary::_ModifierType::Fade) {
      const float target = modifier.m_Value.x;
      const float start = modifier.m_InitialValues.x;
      // A fade of no time is at its target at once.
      const float level = modifier.m_InitialTimer > 0.0f
                              ? target + (start - target) / modifier.m_InitialTimer * modifier.m_Timer
                              : target;
      const float volume = m_GlobalMusicVolume * level;
      source->setVolume(volume);
      sound->m_OriginalVolume = volume;
    }

    modifier.m_Timer -= _step;
    if (modifier.m_Timer > 0.0f) continue;
    modifier.m_Timer = 0.0f;
    // Cleared before the messages go out, so later steps pass over this modifier. Unless the end
    // action is 2, it stays in the list in this state.
    modifier.m_Enabled = false;
    if (modifier.m_Type == CAudioLibrary::_ModifierType::Fade) {
      // The volume above was set before this last step ran down: a fade
      // that ends is at its target, not one step short of it.
      const float volume = m_GlobalMusicVolume * modifier.m_Value.x;
      source->setVolume(volume);
      sound->m_OriginalVolume = volume;
    }
    // Both values are copied now because the reference to the modifier may dangle once the
    // messages have run.
    const uint64_t modifierSerial = modifier.m_Serial;
    const int32_t endAction = modifier.m_DeleteWhenFinished;
    // Sent from a copy: a receiver may drop this very modifier (a Fade that
    // clears) or the whole sound (Delete).
    MessageList messages = modifier.m_OnModifierFinishMessages;
    Util::ProcessMessages(messages, this);

    sound = FindActive(_serial);
    if (!sound) return;
    auto it = std::find_if(sound->m_Modifiers.begin(), sound->m_Modifiers.end(),
                           [&](const CModifier& _m) { return _m.m_Serial == modifierSerial; });
    // If the modifier still exists it gets its messages back from the copy, along with anything
    // the processing changed in them.
    if (it != sound->m_Modifiers.end()) it->m_OnModifierFinishMessages = std::move(messages);
    // Action 1 leaves the source neither playing nor looping, so onFixedStep removes the sound
    // right after this call. Action 2 drops only the modifier and the sound plays on; other values
    // leave both in place.
    if (endAction == 1) {
      if (host::AudioSource* s = sound->m_Source.get()) {
        s->stop();
        s->setLoop(false);
      }
      sound->m_Loop = false;
    } else if (endAction == 2 && it != sound->m_Modifiers.end()) {
      sound->m_Modifiers.erase(it);
    }
  }
}

// ---- playing ----------------------------------------------------------------

CAudioLibrary::PlayCommand CAudioLibrary::ParsePlay(const char* _operation, const std::string& _arguments) {
  // "theme,1,1,0.5,intro" gives the name theme, looping, started at once at volume 0.5, with the
  // unique name intro. m_Rest is then "1,1,0.5", ready to be put behind the name of a group
  // member.
  const std::vector<std::string> f = Fields(_operation, _arguments, 4, "name,loop,autoplay,volume");
  PlayCommand c;
  c.m_Name = f[0];
  c.m_Loop = IsFlag(f[1]);
  c.m_AutoPlay = IsFlag(f[2]);
  c.m_Volume = host::toFloat(f[3]);
  if (f.size() > 4) c.m_UniqueName = f[4];
  c.m_Rest = f[1] + "," + f[2] + "," + f[3];
  return c;
}

void CAudioLibrary::Play(const std::string& _arguments) {
  const PlayCommand command = ParsePlay("Play", _arguments);
  // Asking for Music searches m_AudioItems, which holds effects too; the item's own type decides
  // later which global volume applies.
  if (const CAudioItem* item = GetItemFromLibrary(command.m_Name, _AudioType::Music)) {
    StartSound(*item, command, 1.0f, false);
    return;
  }
  // The untouched text is parsed again there. A name that is neither an item nor a group ends
  // without sound or error.
  PlayFromGroup(_arguments);
}

void CAudioLibrary::PlaySpeech(const std::string& _arguments) {
  const PlayCommand command = ParsePlay("PlaySpeech", _arguments);
  if (const CAudioItem* item = GetItemFromLibrary(command.m_Name, _AudioType::Speech)) {
    StartSound(*item, command, 1.0f, false);
    return;
  }
  PlayFromGroup(_arguments);
}

// Plays one random member by building a new command for Play, so a member may itself be a group.
// Members are therefore looked up among m_AudioItems, even when the call came from PlaySpeech.
void CAudioLibrary::PlayFromGroup(const std::string& _arguments) {
  const PlayCommand command = ParsePlay("PlayFromGroup", _arguments);
  auto group = std::find_if(m_AudioGroups.begin(), m_AudioGroups.end(),
                            [&](const CAudioGroup& _g) { return _g.m_Name == command.m_Name; });
  if (group == m_AudioGroups.end() || group->m_Resource.empty()) return;
  // A group whose only member is itself, with no item of that name, is entered nine times: the
  // ninth call sees a depth of 8 and stops.
  if (m_GroupDepth >= kMaxGroupDepth) {
    host::logError("CAudioLibrary: the group \"" + command.m_Name + "\" leads through more than " +
                   std::to_string(kMaxGroupDepth) + " groups; nothing is played");
    return;
  }
  const auto count = static_cast<int32_t>(group->m_Resource.size());
  // Relies on range leaving out its upper bound: three members give an index from 0 to 2.
  const std::string member = group->m_Resource[static_cast<size_t>(host::Random::range(0, count))];
  ++m_GroupDepth;
  try {
    Play(member + "," + command.m_Rest);
  } catch (...) {
    // Without this, each play that throws would leave the depth one too high, until every group
    // was refused.
    --m_GroupDepth;
    throw;
  }
  --m_GroupDepth;
}

// Each unit of _pitch adds 0.07 to the normal pitch of 1, so 2 gives 1.14 and 0 leaves it
// unchanged. Groups are not tried, and the sound goes to m_ActiveSounds even if its item is marked
// as speech.
void CAudioLibrary::PlayModifyPitch(const std::string& _arguments, float _pitch) {
  const PlayCommand command = ParsePlay("PlayModifyPitch", _arguments);
  if (const CAudioItem* item = GetItemFromLibrary(command.m_Name, _AudioType::Music))
    StartSound(*item, command, 1.0f + 0.07f * _pitch, true);
}

// Returns null, with nothing started, for an item without a clip. The pointer returned otherwise
// points into a list and holds only until that list changes.
CAudioLibrary::CSound* CAudioLibrary::StartSound(const CAudioItem& _item, const PlayCommand& _command, float _pitch,
                                                 bool _alwaysActiveList) {
  if (!_item.m_AudioFile) return nullptr;
  CSound sound;
  sound.m_Serial = ++m_NextSerial;
  sound.m_Name = _item.m_Name;
  sound.m_UniqueName = _command.m_UniqueName;
  sound.m_Clip = _item.m_AudioFile;
  sound.m_Loop = _command.m_Loop;
  sound.m_Playing = _command.m_AutoPlay;
  // Kept without the global factor so that it can be scaled afresh later: a volume of 0.5 under a
  // global volume of 0.4 plays at 0.2, but 0.5 is stored.
  sound.m_OriginalVolume = _command.m_Volume;
  sound.m_LibraryItem = _item;

  host::AudioSource& source = object().addComponent<host::AudioSource>();
  source.setLoop(_command.m_Loop);
  source.setPitch(_pitch);
  source.setVolume(_command.m_Volume * FactorOf(_item.m_AudioType));
  source.setClip(_item.m_AudioFile);
  // Started only after loop, pitch, volume and clip are set, so the sound is right from its
  // beginning.
  if (_command.m_AutoPlay) source.play();
  sound.m_Source = &source;
  LogAudio("CAudio: Play " + _item.m_Name);

  // Sounds in the speech list are out of reach of Find, Delete and the modifiers, and their end is
  // what moves the play list on.
  std::vector<CSound>& list =
      (_item.m_AudioType == _AudioType::Speech && !_alwaysActiveList) ? m_ActiveSpeechSounds : m_ActiveSounds;
  list.push_back(std::move(sound));
  return &list.back();
}

// Plays a resource directly, without a library item or the library's folders. With no item to give
// a type, the sound follows the music volume. Null means the clip did not load.
CAudioLibrary::CSound* CAudioLibrary::Add(const std::string& _resource, bool _loop, bool _autoplay, float _volume) {
  std::string error;
  std::shared_ptr<host::AudioClip> clip = host::loadAudioClip(_resource, &error);
  if (!clip) {
    Util::Log(this, "CAudio: Add: Clip is Null (" + error + ")", nullptr, Logging::_LogType::General);
    return nullptr;
  }
  CSound sound;
  sound.m_Serial = ++m_NextSerial;
  sound.m_Name = _resource;
  sound.m_Clip = clip;
  sound.m_Loop = _loop;
  sound.m_Playing = _autoplay;
  sound.m_OriginalVolume = _volume;

  host::AudioSource& source = object().addComponent<host::AudioSource>();
  source.setLoop(_loop);
  source.setVolume(_volume * m_GlobalMusicVolume);
  source.setClip(clip);
  if (_autoplay) source.play();
  sound.m_Source = &source;
  m_ActiveSounds.push_back(std::move(sound));
  return &m_ActiveSounds.back();
}

// The match is by address, so the pointer must be fresh: entries shift or move whenever a list
// changes.
void CAudioLibrary::Destroy(const CSound* _sound) {
  if (!_sound) return;
  for (std::vector<CSound>* list : {&m_ActiveSounds, &m_ActiveSpeechSounds})
    for (size_t i = 0; i < list->size(); ++i)
      if (&(*list)[i] == _sound) {
        RemoveAt(*list, i);
        return;
      }
}

// Removes only the first match, in the order the sounds were started. Part of a name is enough:
// "theme" also matches "MainTheme".
void CAudioLibrary::Delete(const std::string& _arguments) {
  const std::string name = host::split(_arguments, ',')[0];
  for (size_t i = 0; i < m_ActiveSounds.size(); ++i) {
    const CSound& s = m_ActiveSounds[i];
    if (ContainsIgnoringCase(s.m_UniqueName, name) || ContainsIgnoringCase(s.m_Name, name)) {
      RemoveAt(m_ActiveSounds, i);
      return;
    }
  }
}

CAudioLibrary::CSound* CAudioLibrary::Find(const std::string& _name) {
  for (CSound& s : m_ActiveSounds)
    if (ContainsIgnoringCase(s.m_UniqueName, _name) || ContainsIgnoringCase(s.m_Name, _name)) return &s;
  return nullptr;
}

// A result means the sound is listed in m_ActiveSounds, not that its source is sounding at this
// moment.
CAudioLibrary::CSound* CAudioLibrary::IsPlaying(const std::string& _resource) { return Find(_resource); }

// ---- modifiers and volume -----------------------------------------------------

void CAudioLibrary::Fade(const std::string& _arguments) {
  const std::vector<std::string> f = Fields("Fade", _arguments, 4, "name,clear,seconds,target[,end action]");
  // A negative time becomes 0, which reaches the target on the next fixed step.
  const float seconds = std::max(0.0f, host::toFloat(f[2]));
  const float target = host::toFloat(f[3]);
  // By default the sound is stopped and removed after the fade: "theme,1,2,0" fades it out over 2
  // seconds. To keep it playing at a new level, give another action, as in "theme,1,2,0.5,2".
  const int32_t endAction = f.size() > 4 ? host::toInt32(f[4]) : 1;
  CSound* sound = Find(f[0]);
  if (!sound) return;
  // Clearing also drops the finish messages of the old modifiers, and keeps an earlier fade from
  // setting the volume against this one.
  if (IsFlag(f[1])) sound->m_Modifiers.clear();
  CModifier modifier;
  modifier.m_Type = CAudioLibrary::_ModifierType::Fade;
  modifier.m_Timer = seconds;
  modifier.m_InitialTimer = seconds;
  modifier.m_Value.x = target;
  const host::AudioSource* source = sound->m_Source.get();
  modifier.m_InitialValues.x = source ? source->volume() : 0.0f;
  modifier.m_DeleteWhenFinished = endAction;
  modifier.m_Serial = ++m_NextSerial;
  sound->m_Modifiers.push_back(std::move(modifier));
}

// Adds a plain countdown that leaves the volume alone and then ends like a fade with end action 1.
// Even 0 seconds waits for the next fixed step.
void CAudioLibrary::StopAndDelete(const std::string& _arguments) {
  const std::vector<std::string> f = Fields("StopAndDelete", _arguments, 3, "name,clear,seconds");
  const float seconds = std::max(0.0f, host::toFloat(f[2]));
  CSound* sound = Find(f[0]);
  if (!sound) return;
  if (IsFlag(f[1])) sound->m_Modifiers.clear();
  CModifier modifier;
  modifier.m_Type = CAudioLibrary::_ModifierType::StopAndDelete;
  modifier.m_Timer = seconds;
  modifier.m_InitialTimer = seconds;
  modifier.m_DeleteWhenFinished = 1;
  modifier.m_Serial = ++m_NextSerial;
  sound->m_Modifiers.push_back(std::move(modifier));
}

void CAudioLibrary::SetVolumeOfPlayingResoure(const std::string& _arguments) {
  const std::vector<std::string> f = Fields("SetVolumeOfPlayingResoure", _arguments, 2, "name,volume");
  const float volume = host::toFloat(f[1]);
  CSound* sound = IsPlaying(host::toLower(f[0]));
  if (!sound) return;
  host::AudioSource* source = sound->m_Source.get();
  if (!source) return;
  // Saved before the change because ResetVolumeOfPlayingResource reads it from here.
  sound->m_OriginalVolume = source->volume();
  source->setVolume(volume * m_GlobalMusicVolume);
}

void CAudioLibrary::ResetVolumeOfPlayingResource(const std::string& _arguments) {
  CSound* sound = IsPlaying(host::toLower(host::split(_arguments, ',')[0]));
  if (!sound) return;
  if (host::AudioSource* source = sound->m_Source.get())
    source->setVolume(sound->m_OriginalVolume * m_GlobalMusicVolume);
}

// Puts the new music volume straight on each source, speech and effects included, without regard
// to the sound's own volume. The overload with a type is the one that scales.
void CAudioLibrary::SetVolume(float _volume) {
  m_GlobalMusicVolume = _volume;
  ForEachSound([this](CSound& _sound) {
    if (host::AudioSource* source = _sound.m_Source.get()) source->setVolume(m_GlobalMusicVolume);
  });
}

// Each source is worked out again from its stored volume, so repeated calls do not build up: an
// effect stored at 0.5 plays at 0.2 once the effects volume is 0.4.
void CAudioLibrary::SetVolume(float _volume, _AudioType _audiotype) {
  switch (_audiotype) {
    case _AudioType::Music: m_GlobalMusicVolume = _volume; break;
    case _AudioType::SFX: m_GlobalSFXVolume = _volume; break;
    case _AudioType::Speech: m_GlobalSpeechVolume = _volume; break;
  }
  ForEachSound([this](CSound& _sound) {
    if (host::AudioSource* source = _sound.m_Source.get())
      source->setVolume(_sound.m_OriginalVolume * FactorOf(_sound));
  });
}

void CAudioLibrary::SetSFXVolume(const std::string& _arguments) {
  SetVolume(host::toFloat(host::split(_arguments, ',')[0]), _AudioType::SFX);
}

// Changes only the music factor, but overwrites the stored volume of every sound, speech and
// effects included.
void CAudioLibrary::ResetVolume(float _startVolume, float _globalvolume) {
  m_GlobalMusicVolume = _globalvolume;
  ForEachSound([&](CSound& _sound) {
    _sound.m_OriginalVolume = _startVolume;
    if (host::AudioSource* source = _sound.m_Source.get()) source->setVolume(_startVolume * FactorOf(_sound));
  });
}

// Takes "mode[,start[,global]]". For "true,0.5,0.8" every sound gets the volume 0.5, and music,
// under a global volume of 0.8, plays at 0.4.
void CAudioLibrary::EnableAudio(const std::string& _arguments) {
  const std::vector<std::string> f = host::split(host::toLower(_arguments), ',');
  std::string mode(host::trim(f[0]));
  float start = 1.0f;
  float global = 1.0f;
  host::Preferences& prefs = host::Preferences::shared();
  if (mode == "flip") {
    // The stored preference decides, not the current volumes; a missing one counts as on, so the
    // first flip switches sound off. Further fields are ignored with flip.
    mode = prefs.getString(kAudioEnabledKey, "1") == "0" ? "true" : "false";
  } else {
    if (f.size() > 1 && !host::trim(f[1]).empty()) start = host::toFloat(f[1]);
    if (f.size() > 2 && !host::trim(f[2]).empty()) global = host::toFloat(f[2]);
  }

  if (mode == "true" || mode == "1") {
    // ResetVolume sets only the music volume, so without this line effects and speech would stay
    // at 0 after sound had been off.
    m_GlobalMusicVolume = m_GlobalSFXVolume = m_GlobalSpeechVolume = 1.0f;
    ResetVolume(start, global);
    prefs.setString(kAudioEnabledKey, "1");
    prefs.save();
    Util::ProcessMessages(m_OnVolumeEnabledMessages, this);
  } else if (mode == "false" || mode == "0") {
    // Sounds started while this is in force still run, at volume 0, so speech still ends and the
    // play list still moves on.
    m_GlobalMusicVolume = m_GlobalSFXVolume = m_GlobalSpeechVolume = 0.0f;
    // Switching sound off silences what is already playing too (a looping
    // music would otherwise go on); the sounds keep their own volumes for
    // when it comes back on.
    ForEachSound([](CSound& _sound) {
      if (host::AudioSource* source = _sound.m_Source.get()) source->setVolume(0.0f);
    });
    // Stored before the messages go out, so a receiver that reads the preference finds the new
    // state.
    prefs.setString(kAudioEnabledKey, "0");
    prefs.save();
    Util::ProcessMessages(m_OnVolumeDisabledMessages, this);
  } else {
    throw host::ParseError("EnableAudio: \"" + _arguments + "\" is none of true, 1, false, 0, flip");
  }
}

// Unlike Find, this needs the whole name, ignoring case; the first of two equal names wins. Music
// and SFX share one list.
const CAudioLibrary::CAudioItem* CAudioLibrary::GetItemFromLibrary(const std::string& _name, _AudioType _type) const {
  const std::vector<CAudioItem>& items = _type == _AudioType::Speech ? m_SpeechItems : m_AudioItems;
  for (const CAudioItem& item : items)
    if (host::iequals(item.m_Name, _name)) return &item;
  return nullptr;
}

// ---- play list ------------------------------------------------------------------

void CAudioLibrary::CreatePlayList(const std::vector<std::string>& _strings) {
  // Entries still waiting are dropped, but speech that is already playing goes on beside the new
  // list.
  m_PlayList = _strings;
  StartPlayList();
}

// Takes names off the front until one starts a speech sound; onFixedStep calls this again when
// that sound ends.
void CAudioLibrary::StartPlayList() {
  bool tried = false;
  while (!m_PlayList.empty()) {
    const std::string name = m_PlayList.front();
    m_PlayList.erase(m_PlayList.begin());
    tried = true;
    // A new sound gets a serial above this value, which shows whether PlaySpeech started anything.
    const uint64_t before = m_NextSerial;
    // The loop field must stay 0: looping speech would never count as ended and would hold up the
    // rest.
    PlaySpeech(name + ",0,1,1.0");
    const bool started = std::any_of(m_ActiveSpeechSounds.begin(), m_ActiveSpeechSounds.end(),
                                     [&](const CSound& _s) { return _s.m_Serial > before; });
    if (started) return;
    // Without a clip the entry would end nothing, and the rest of the list
    // (and its finished messages) would never come.
    LogAudio("CAudio: the play list skips \"" + name + "\": no speech clip");
  }
  // Sent only if names were taken and none started; a call on an empty list stays silent. After a
  // last entry that did play, onFixedStep sends these messages.
  if (tried) Util::ProcessMessages(m_OnPlayListFinishedMessages, this);
}

// ---- helpers --------------------------------------------------------------------

float CAudioLibrary::FactorOf(_AudioType _type) const {
  switch (_type) {
    case _AudioType::Speech: return m_GlobalSpeechVolume;
    case _AudioType::SFX: return m_GlobalSFXVolume;
    case _AudioType::Music: break;
  }
  return m_GlobalMusicVolume;
}

// Sounds made by Add have no library item and count as music.
float CAudioLibrary::FactorOf(const CSound& _sound) const {
  return _sound.m_LibraryItem ? FactorOf(_sound.m_LibraryItem->m_AudioType) : m_GlobalMusicVolume;
}

// Searches only m_ActiveSounds; null tells the caller that the sound was removed in the meantime.
CAudioLibrary::CSound* CAudioLibrary::FindActive(uint64_t _serial) {
  for (CSound& s : m_ActiveSounds)
    if (s.m_Serial == _serial) return &s;
  return nullptr;
}

// The source is stopped and destroyed while the entry can still reach it. The erase then shifts
// later sounds, so pointers and indices taken before are out of date.
void CAudioLibrary::RemoveAt(std::vector<CSound>& _list, size_t _index) {
  if (_index >= _list.size()) return;
  if (host::AudioSource* source = _list[_index].m_Source.get()) {
    source->stop();
    world().destroy(*source);
  }
  _list.erase(_list.begin() + static_cast<std::ptrdiff_t>(_index));
}

// The callback must not add or remove sounds, as that would break the running loop.
void CAudioLibrary::ForEachSound(const std::function<void(CSound&)>& _fn) {
  for (CSound& s : m_ActiveSounds) _fn(s);
  for (CSound& s : m_ActiveSpeechSounds) _fn(s);
}
