/*
 * Turns a parsed audio catalogue into the items, speech items and groups of a library.
 * LoadAudioLibrary reads the catalogue and hands it to FillAudioLibrary, which builds both item
 * lists through Items and then copies the groups. The library's two folder fields must be set
 * before either call, because the clip paths are built from them.
 */
#include "audio/CAudioCatalogue.h"

#include <string>

#include "audio/CAudioLibrary.h"
#include "host/log.h"

namespace {

_AudioType TypeOf(host::AudioKind _kind) {
  switch (_kind) {
    case host::AudioKind::Effect: return _AudioType::SFX;
    case host::AudioKind::Speech: return _AudioType::Speech;
    case host::AudioKind::Music: break;
  }
  return _AudioType::Music;
}

// Trailing slashes are dropped first, so "audio//" and "a.ogg" give "audio/a.ogg"; a folder that
// is empty, or only slashes, gives the bare file name.
std::string Join(const std::string& _folder, const std::string& _file) {
  std::string folder = _folder;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder.empty() ? _file : folder + "/" + _file;
}

// _failed is added to and not reset, so one counter serves both lists.
std::vector<CAudioLibrary::CAudioItem> Items(const std::vector<host::AudioCatalogueEntry>& _entries,
                                             const std::string& _folder, const char* _list,
                                             std::string_view _sourceName, size_t& _failed) {
  std::vector<CAudioLibrary::CAudioItem> items;
  for (size_t i = 0; i < _entries.size(); ++i) {
    const host::AudioCatalogueEntry& entry = _entries[i];
    CAudioLibrary::CAudioItem item;
    item.m_Name = entry.name;
    item.m_AudioType = TypeOf(entry.kind);
    std::string error;
    item.m_AudioFile = host::loadAudioClip(Join(_folder, entry.file), &error);
    if (!item.m_AudioFile) {
      host::logError(std::string(_sourceName) + ": " + _list + "[" + std::to_string(i) + "] (\"" + entry.name +
                     "\") has no clip: " + error);
      ++_failed;
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

size_t FillAudioLibrary(CAudioLibrary& _library, const host::AudioCatalogue& _catalogue, std::string_view _sourceName) {
  size_t failed = 0;
  _library.m_AudioItems = Items(_catalogue.items, _library.m_AudioFolder, "items", _sourceName, failed);
  _library.m_SpeechItems = Items(_catalogue.speech, _library.m_SpeechFolder, "speech", _sourceName, failed);
  _library.m_AudioGroups.clear();
  for (const host::AudioCatalogueGroup& group : _catalogue.groups)
    _library.m_AudioGroups.push_back({group.name, group.members});
  return failed;
}

bool LoadAudioLibrary(CAudioLibrary& _library, std::string_view _resourcePath) {
  std::string error;
  const auto catalogue = host::loadAudioCatalogue(_resourcePath, &error);
  if (!catalogue) {
    host::logError("CAudioLibrary: no audio catalogue: " + error);
    return false;
  }
  // The count of missing clips is not passed on: true means the catalogue was read, even if some
  // clips failed.
  FillAudioLibrary(_library, *catalogue, _resourcePath);
  return true;
}
