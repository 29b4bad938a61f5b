/*
 * Fills a quad object with quads, UVs, a size and a material, taken from an atlas image, a
 * material or a texture. Quads are added before their UVs are written, because SetUV ignores an
 * index that has no quad yet. The atlas path writes neither UVs nor a size itself: it stores the
 * image, lets the sprite's modifiers run and leaves the layout to UIQuadObject. The material and
 * texture paths make a single quad and set its UVs and pixel size directly.
 */
#include "graphics/QuadBuilders.h"

#include "core/Game.h"
#include "core/Util.h"
#include "graphics/CAtlasManager.h"
#include "graphics/CQuadModifiers.h"
#include "graphics/CSprite.h"
#include "graphics/UIQuadObject.h"

namespace {

// Prefers the drawer cached on the sprite and searches its object only when none is cached. A null
// sprite gives null, which the callers take as "leave the material alone".
host::MeshDrawer* DrawerOf(CSprite* _sprite) {
  if (!_sprite) return nullptr;
  if (host::MeshDrawer* d = _sprite->m_Components.m_Renderer.get()) return d;
  return _sprite->object().getComponent<host::MeshDrawer>();
}

}  // namespace

bool GraphicsUtil::BuildQuad(CSprite* _spriteComp, UIQuadObject& _quad, const std::string& _texture,
                             float /*_zoverride*/, const host::Vec3& /*_position*/, _ORIGIN /*_origin*/,
                             float _initialangle) {
  const CAtlasManager* atlas = CAtlasManager::Instance();
  std::shared_ptr<CImageData> image = atlas ? atlas->Get(_texture) : nullptr;

  if (_spriteComp) _quad.m_ScaleAsPercetage = _spriteComp->m_ScaleAsPercentage;
  _quad.m_AtlasData = image;

  // Collected as references first: a modifier's Process may not keep the
  // list as it was.
  std::vector<host::Ref<CQuadModifiers>> modifiers;
  if (_spriteComp) modifiers = _spriteComp->m_Modifiers;
  // Enabled transform modifiers run before any quad is added. For a nine-sliced sprite this is the
  // only modifier pass, since the branch below skips the other one.
  for (const auto& ref : modifiers)
    if (CQuadModifiers* m = ref.get(); m && m->IsModifierEnabled() && m->m_TransformModifier) m->Process(_spriteComp);

  // A positive corner size takes nine quads; an empty modifier list takes one. Otherwise the
  // enabled modifiers run and are relied on to add the quads themselves.
  if (_quad.m_SliceCornerSize > 0.0f) {
    _quad.AddQuads(9);
  } else if (modifiers.empty()) {
    _quad.AddQuadData();
  } else {
    bool ran = false;
    for (const auto& ref : modifiers)
      if (CQuadModifiers* m = ref.get(); m && m->IsModifierEnabled()) {
        m->Process(_spriteComp);
        ran = true;
      }
    // With each modifier disabled or gone nothing has added a quad, so the sprite falls back to a
    // single plain one.
    if (!ran) _quad.AddQuadData();
  }

  host::MeshDrawer* drawer = DrawerOf(_spriteComp);
  if (drawer && image && image->m_SheetData) {
    // The sheet's own material, shared by every sprite of the sheet.
    drawer->material = image->m_SheetData->m_Material;
    _quad.m_AllowScreenPositionCalculation = true;
    // Rebuild turns clockwise by its rotation, so the complement gives a counter-clockwise start:
    // an angle of 90 stores 270, and Rebuild then turns by 360 - 270 = 90 degrees
    // counter-clockwise. Zero or a negative angle keeps the offset already there.
    if (_initialangle > 0.0f) _quad.m_RotationOffset = 360.0f - _initialangle;
  }
  return true;
}

void GraphicsUtil::BuildUniqueQuad(CSprite* _spriteComp, UIQuadObject& _quad,
                                   const std::shared_ptr<host::Material>& _material, float /*_zoverride*/,
                                   const host::Vec3& /*_position*/, _ORIGIN /*_origin*/) {
  // Checked before anything is changed, so a refused material leaves the quad object as it was.
  if (!_material || !_material->mainTexture) return;
  _quad.AddQuadData();
  if (host::MeshDrawer* drawer = DrawerOf(_spriteComp)) drawer->material = _material;
  _quad.SetUV(0, 0.0f, 0.0f, 1.0f, 1.0f);
  _quad.m_RenderedSize = {static_cast<float>(_material->mainTexture->width()),
                          static_cast<float>(_material->mainTexture->height())};
}

void GraphicsUtil::BuildUniqueQuad(CSprite* _spriteComp, UIQuadObject& _quad,
                                   const std::shared_ptr<host::Texture>& _texture, float _zoverride,
                                   const host::Vec3& /*_position*/, _ORIGIN _origin) {
  if (!_texture) return;
  // The texture is written into the material on the next line, so a material shared with other
  // sprites would change their picture too.
  std::shared_ptr<host::Material> material = UIMaterial(true);
  material->mainTexture = _texture;
  BuildQuad(_spriteComp, _quad, _spriteComp ? _spriteComp->m_Misc.m_Filename : std::string(), material, _texture,
            _zoverride, _origin);
  // With no atlas image, a later layout keeps the UVs set above instead of replacing them, and the
  // mesh is treated as blended.
  _quad.m_AtlasData = nullptr;
}

void GraphicsUtil::BuildQuad(CSprite* _spriteComp, UIQuadObject& _quad, const std::string& /*_name*/,
                             const std::shared_ptr<host::Material>& _material,
                             const std::shared_ptr<host::Texture>& _texture, float /*_zoverride*/,
                             _ORIGIN /*_origin*/) {
  if (!_material || !_texture) {
    Util::Log(nullptr, "Missing Font Material or Texture", _spriteComp ? &_spriteComp->object() : nullptr,
              Logging::_LogType::General);
    return;
  }
  _quad.AddQuadData();
  if (host::MeshDrawer* drawer = DrawerOf(_spriteComp)) drawer->material = _material;
  _quad.m_AllowScreenPositionCalculation = true;
  // The override counts as set when its x is non-zero: (0.25, 0, 0.5, 1) is used as given, while
  // an x of 0 selects the whole texture.
  const host::Vec4 uv = _spriteComp && _spriteComp->m_UVSettings.m_Override.x != 0.0f
                            ? _spriteComp->m_UVSettings.m_Override
                            : host::Vec4(0.0f, 0.0f, 1.0f, 1.0f);
  _quad.SetUV(0, uv.x, uv.y, uv.z, uv.w);
  _quad.m_RenderedSize = {static_cast<float>(_texture->width()), static_cast<float>(_texture->height())};
}

std::shared_ptr<host::Material> GraphicsUtil::UIMaterial(bool /*_new*/) {
  if (const Game* game = Game::Instance(); game && !game->m_TextureSettings.m_DefaultShader.empty())
    return host::Material::create(game->m_TextureSettings.m_DefaultShader);
  return std::make_shared<host::Material>(host::defaultShader());
}

void GraphicsUtil::UpdateQuadWithNewResource(UIQuadObject& _quad, const std::string& _resource) {
  const CAtlasManager* atlas = CAtlasManager::Instance();
  if (!atlas) return;
  std::shared_ptr<CImageData> image = atlas->Get(_resource);
  if (!image) return;
  const CImageMetaData& meta = image->m_MetaData;
  _quad.m_AtlasData = image;
  _quad.SetUV(0, meta.m_UV.x, meta.m_UV.y, meta.m_UV.z, meta.m_UV.w);
  // An image packed with a quarter turn has its sides swapped: a trimmed size of 40 x 100 is laid
  // out as 100 x 40.
  _quad.m_RenderedSize = meta.m_Rotated == 90 ? host::Vec2(meta.m_TrimSize.y, meta.m_TrimSize.x) : meta.m_TrimSize;
  _quad.RebuildMesh(true, false);
}
