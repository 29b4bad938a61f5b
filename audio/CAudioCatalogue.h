#pragma once
// Filling an audio library from the app's catalogue (content/audio/library.json,
// read by host::loadAudioCatalogue): its items, speech items and groups, with
// every clip loaded from the library's folders (m_AudioFolder for items,
// m_SpeechFolder for speech).

#include <cstddef>
#include <string_view>

#include "host/audio.h"

class CAudioLibrary;

// Replaces the library's items, speech items and groups. An entry whose clip
// does not load is kept without a clip (playing it does nothing) and logged
// with the catalogue and the entry; returns how many were.
size_t FillAudioLibrary(CAudioLibrary& _library, const host::AudioCatalogue& _catalogue, std::string_view _sourceName);

// Reads the catalogue resource and fills the library. False, with a log line
// naming the file and the entry, when the catalogue cannot be read; the
// library is then left as it was.
bool LoadAudioLibrary(CAudioLibrary& _library, std::string_view _resourcePath);
