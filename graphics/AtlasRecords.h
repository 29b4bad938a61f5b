#pragma once
// The records of a loaded texture atlas: a sheet (its material and texture)
// and an image on a sheet (its name and where it lies). The atlas manager
// (CAtlasManager.h) keeps them; quads and sprites share them by pointer.
//
// Image records are shared between every sprite that shows the image, so
// nothing but the manager's loader writes them: a quad that changes its own
// UVs (a letter, an animation frame, an override) changes only its quad.

#include <cstdint>
#include <memory>
#include <string>

#include "host/math.h"
#include "host/mesh.h"
#include "host/texture.h"

// One sheet of an atlas.
class CAtlasSheetData {
 public:
  std::string m_Name;  // the description's resource name
  std::shared_ptr<host::Material> m_Material;
  std::shared_ptr<host::Texture> m_Texture;
};

// Where an image lies on its sheet, as the atlas description gives it.
class CImageMetaData {
 public:
  int32_t m_Rotated = 0;            // 90: stored turned on the sheet (width and height exchanged)
  host::Vec2 m_Position{0.0f};      // on the sheet, texture pixels
  host::Vec2 m_Size{0.0f};          // source size before trimming
  host::Vec2 m_TrimSize{0.0f};      // packed size: the size a sprite draws it at
  host::Vec4 m_TrimPosition{0.0f};  // trim amounts of the source image
  host::Vec4 m_UV{0.0f};            // x left U, y bottom V, z right U, w top V (V upwards)
  bool m_Opaque = false;            // every pixel has alpha 255 (the description's opaque="1")
};

class CImageData {
 public:
  std::string m_Filename;
  std::shared_ptr<CAtlasSheetData> m_SheetData;
  CImageMetaData m_MetaData;
};
