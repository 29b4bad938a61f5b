#pragma once
// One image file on its way into an atlas: where it came from, its texture
// once loaded, and the rectangle of its opaque pixels, so the atlas packs only
// what shows. Game::LoadTexture fills it and runs GetTrimValues.

#include <memory>
#include <string>

#include "host/math.h"
#include "host/texture.h"

class CGraphicInfo {
 public:
  std::string m_Filename;      // file name without folders
  std::string m_FullFilename;  // full local path
  bool m_Rotated = false;
  bool m_IsLoaded = false;
  host::Vec2 m_OriginalSize{0.0f};
  host::Vec2 m_TrimmedSize{0.0f};
  // min x, min y, max x, max y of the opaque pixels, inclusive; row 0 at the bottom.
  host::Vec4 m_TrimBoundaries{0.0f};
  host::Vec2 m_PositionOnSheet{0.0f};
  std::shared_ptr<host::Texture> m_Texture;
  float m_TotalSize = 0.0f;  // trimmed width x trimmed height

  // Measures the texture and its opaque rectangle; nothing without a texture.
  void GetTrimValues();
};
