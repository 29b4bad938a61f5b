#pragma once
// The quad builders: fill a sprite's quad object from an atlas image, a
// material or a texture. They extend the core's Util with the functions that
// need the graphics (core knows nothing of quads), under the name
// GraphicsUtil; call them as GraphicsUtil::BuildQuad(...).

#include <memory>
#include <string>

#include "graphics/GraphicsEnums.h"
#include "host/math.h"
#include "host/mesh.h"
#include "host/texture.h"

class CSprite;
class UIQuadObject;

class GraphicsUtil {
 public:
  // The normal path: the atlas image named _texture. An image the atlas does
  // not hold leaves the quad without an atlas image (laid out, no material
  // change); the result is still true.
  static bool BuildQuad(CSprite* _spriteComp, UIQuadObject& _quad, const std::string& _texture, float _zoverride,
                        const host::Vec3& _position, _ORIGIN _origin, float _initialangle);
  // A sprite drawn with a material of its own (needs a main texture).
  static void BuildUniqueQuad(CSprite* _spriteComp, UIQuadObject& _quad,
                              const std::shared_ptr<host::Material>& _material, float _zoverride,
                              const host::Vec3& _position, _ORIGIN _origin);
  // A sprite drawn from a texture of its own, with a new material.
  static void BuildUniqueQuad(CSprite* _spriteComp, UIQuadObject& _quad, const std::shared_ptr<host::Texture>& _texture,
                              float _zoverride, const host::Vec3& _position, _ORIGIN _origin);
  // One quad of a material and texture (a unique quad, a font sheet).
  static void BuildQuad(CSprite* _spriteComp, UIQuadObject& _quad, const std::string& _name,
                        const std::shared_ptr<host::Material>& _material,
                        const std::shared_ptr<host::Texture>& _texture, float _zoverride, _ORIGIN _origin);
  // A new material of the default shader: Game's texture settings name it,
  // else the built-in unlit, alpha-blended, vertex-coloured one.
  static std::shared_ptr<host::Material> UIMaterial(bool _new = true);
  // The quad takes the atlas image _resource: its UVs and trimmed size.
  static void UpdateQuadWithNewResource(UIQuadObject& _quad, const std::string& _resource);
};
