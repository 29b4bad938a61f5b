/*
 * Takes a sprite from its scene settings to a sized and placed quad, and passes touches on to its
 * button. The fixed step calls Generate while m_FirstRun is above 0, and again when the screen
 * measures change for a sprite that depends on them. Generate builds the quad, sizes it, lays out
 * its corners and then places the scene object, all working on m_InternalQuadData. Touches arrive
 * separately through ProcessGenericClicks, which tests them against that same quad, so a sprite
 * has to be generated before it can be hit properly.
 */
#include "graphics/CSprite.h"

#include <algorithm>
#include <cmath>

#include "core/CGame_Controller.h"
#include "core/Util.h"
#include "graphics/CAtlasManager.h"
#include "graphics/CQuadModifiers.h"
#include "graphics/QuadBuilders.h"
#include "graphics/RegistryFields.h"
#include "host/camera.h"
#include "host/text.h"

#include <glm/gtc/quaternion.hpp>

void CSprite::CLocalizeSpriteInfo::describe(host::RecordBuilder<CLocalizeSpriteInfo>& _record) {
  _record.name("CLocalizeSpriteInfo")
      .field("m_Expanded", &CLocalizeSpriteInfo::m_Expanded)
      .field("m_Language", &CLocalizeSpriteInfo::m_Language)
      .field("m_Resource", &CLocalizeSpriteInfo::m_Resource);
}

void CSprite::describe(host::TypeBuilder<CSprite>& t) {
  using S = CSprite;
  // The quad modifiers lay out the sprite's copies; the first supplies their places.
  t.field("m_Modifiers", static_cast<std::vector<host::Ref<CQuadModifiers>> S::*>(&CBaseGraphic::m_Modifiers));
  t.field("m_LocalizeSpriteData", &S::m_LocalizeSpriteData);
  using Misc = CSpriteMisc;
  using UV = CSpriteUVSettings;
  t.field("m_Clicked", &S::m_Clicked)
      .field("m_DeltaTime", &S::m_DeltaTime)
      .field("m_FirstRun", &S::m_FirstRun)
      .field("m_TempVector", &S::m_TempVector)
      .op("Generate", &S::Generate)
      .op("UpdateObjectFromInspector", &S::UpdateObjectFromInspector)
      .op("UpdateSize", &S::UpdateSize)
      .op("UpdateResource", static_cast<void (S::*)(std::string)>(&S::UpdateResource))
      .op("SetScale", &S::SetScale)
      .op("SetRotation", &S::SetRotation)
      .op("Reset", &S::Reset)
      .op("DisableClick", &S::DisableClick)
      .op("ResetClick", &S::ResetClick)
      .op("ForceClick", &S::ForceClick)
      .op("ForceDoubleClick", &S::ForceDoubleClick)
      .op("ForceClickMessages", &S::ForceClickMessages)
      .op("ProcessGenericClicks", &S::ProcessGenericClicks)
      .op("UIBlockCheck", &S::CheckUIBlock)
      .op("ForceUpdate", &S::ForceUpdate)
      .op("PreRun", &S::PreRun);
  graphics_fields::nested(t, "m_Misc.m_Axis", &S::m_Misc, &Misc::m_Axis);
  graphics_fields::nested(t, "m_Misc.m_SliceCornerSize", &S::m_Misc, &Misc::m_SliceCornerSize);
  graphics_fields::nested(t, "m_Misc.m_IsQuadUnique", &S::m_Misc, &Misc::m_IsQuadUnique);
  graphics_fields::nested(t, "m_Misc.m_SetAsActualSize", &S::m_Misc, &Misc::m_SetAsActualSize);
  graphics_fields::nested(t, "m_Misc.m_AddToSize", &S::m_Misc, &Misc::m_AddToSize);
  graphics_fields::nested(t, "m_Misc.m_Filename", &S::m_Misc, &Misc::m_Filename);
  graphics_fields::nested(t, "m_Misc.m_SelectedTextureIndex", &S::m_Misc, &Misc::m_SelectedTextureIndex);
  graphics_fields::nested(t, "m_Misc.m_Margin", &S::m_Misc, &Misc::m_Margin);
  graphics_fields::nested(t, "m_UVSettings.m_Override", &S::m_UVSettings, &UV::m_Override);
  graphics_fields::nested(t, "m_UVSettings.m_Padding", &S::m_UVSettings, &UV::m_Padding);
  graphics_fields::nested(t, "m_UVSettings.m_Offset", &S::m_UVSettings, &UV::m_Offset);
  graphics_fields::nested(t, "m_ButtonData.m_ButtonType", &S::m_ButtonData, &CQuadButton::m_ButtonType);
  graphics_fields::nested(t, "m_ButtonData.m_MaxClickTime", &S::m_ButtonData, &CQuadButton::m_MaxClickTime);
  graphics_fields::nested(t, "m_ButtonData.m_DisableClickTimer", &S::m_ButtonData, &CQuadButton::m_DisableClickTimer);
  graphics_fields::nested(t, "m_ButtonData.m_ClickEnabled", &S::m_ButtonData, &CQuadButton::m_ClickEnabled);
  // A button authored in a scene file needs its click lists and its sound.
  t.field("m_ButtonData.m_OnClick", &S::m_ButtonData, &CQuadButton::m_OnClick);
  t.field("m_ButtonData.m_OnRelease", &S::m_ButtonData, &CQuadButton::m_OnRelease);
  t.field("m_ButtonData.m_Rules", &S::m_ButtonData, &CQuadButton::m_Rules);
  // The audio item lies one struct deeper than the other button fields, so its field is put
  // together by hand. Setting it with anything but a string is an error.
  host::FieldInfo audio;
  audio.name = "m_ButtonData.m_AudioSettings.m_Audio";
  audio.kind = host::detail::valueKindOf<std::string>();
  audio.get = [](const host::Component& c) -> host::Value {
    return static_cast<const S&>(c).m_ButtonData.m_AudioSettings.m_Audio;
  };
  audio.set = [](host::Component& c, const host::Value& v) {
    const auto* text = std::get_if<std::string>(&v);
    if (!text) host::detail::throwWrongKind("m_ButtonData.m_AudioSettings.m_Audio", v);
    static_cast<S&>(c).m_ButtonData.m_AudioSettings.m_Audio = *text;
  };
  t.field(std::move(audio));
}

// ---- lifecycle ----------------------------------------------------------------

void CSprite::onCreate() { m_FirstRun = 1; }

// Set to 1 rather than counted up, so creation, enabling and start before the first step lead to
// one generation, not three.
void CSprite::onStart() { m_FirstRun = 1; }

void CSprite::onEnable() {
  m_FirstRun = 1;
  // A button just shown ignores the touch that may have shown it.
  m_ButtonData.m_DisableClickTimer = 0.25f;
}

void CSprite::onFixedStep() { FixedStepWork(); }

void CSprite::ForceUpdate() { FixedStepWork(); }

void CSprite::PreRun() { FixedStepWork(); }

// Shared by the fixed step, ForceUpdate and PreRun. Each extra call also takes another frame time
// off the click timers.
void CSprite::FixedStepWork() {
  Game* game = Game::Instance();
  // A sprite anchored to Parent is not generated here, neither at first nor on a screen change.
  if (m_FirstRun > 0 && m_Anchor != _ORIGIN::Parent) {
    // Has to come before Generate, which reads the filename this may replace.
    ApplyLocalisedResource();
    if (game) game->CheckOrientation();
    Generate();
    if (host::MeshDrawer* drawer = m_Components.m_Renderer.get()) drawer->setEnabled(true);
    --m_FirstRun;
    // Recording the measures just used keeps the next step from taking them for a screen change
    // and generating again.
    if (game) m_LayoutScreen = {game->m_UIData.m_CalcPixelWidth, game->m_UIData.m_CalcPixelHeight};
  } else if (game && m_FirstRun <= 0 && m_Anchor != _ORIGIN::Parent) {
    // A sprite sized or placed from the screen follows it when it changes
    // (a resized window): it is generated again for the new measures.
    const host::Vec2 screen{game->m_UIData.m_CalcPixelWidth, game->m_UIData.m_CalcPixelHeight};
    if (screen != m_LayoutScreen) {
      m_LayoutScreen = screen;
      if (FollowsScreen()) Generate();
    }
  }
  // Without Game the time is 0, so both click timers stand still.
  m_DeltaTime = game ? game->FrameTime() : 0.0f;
  if (m_ButtonData.m_DisableClickTimer > 0.0f) {
    m_ButtonData.m_DisableClickTimer -= m_DeltaTime;
    if (m_ButtonData.m_DisableClickTimer <= 0.0f) m_ButtonData.m_DisableClickTimer = 0.0f;
  }
  m_InternalQuadData.m_Dirty = false;
  if (m_ButtonData.m_InternalClickTime > 0.0f) {
    m_ButtonData.m_InternalClickTime -= m_DeltaTime;
    if (m_ButtonData.m_InternalClickTime <= 0.0f) m_ButtonData.m_InternalClickTime = 0.0f;
  }
}

void CSprite::ApplyLocalisedResource() {
  // Without a language source, or with an empty language, the filename set in the scene stays.
  if (!s_CurrentLanguage) return;
  const std::string current = s_CurrentLanguage();
  if (current.empty()) return;
  // The language is searched for within m_Language, so one entry can serve several: "en,fr"
  // matches "fr". The first match wins.
  for (const CLocalizeSpriteInfo& info : m_LocalizeSpriteData)
    if (info.m_Language.find(current) != std::string::npos) {
      m_Misc.m_Filename = info.m_Resource;
      return;
    }
}

// ---- generation ---------------------------------------------------------------

void CSprite::Generate() {
  UIQuadObject& quad = m_InternalQuadData;
  quad.m_SceneObject = &object();
  quad.m_BaseGraphic = this;
  quad.GetComponents();

  const std::shared_ptr<host::Material>& materialOverride = m_ColourAndMaterial.m_MaterialOverride;
  // A material override takes this path even when the quad is not marked unique, and it is
  // preferred to m_Texture.
  if (m_Misc.m_IsQuadUnique || materialOverride) {
    // Tells whether there was a texture to take a size from. Without one, the base size and atlas
    // image of the earlier build stay.
    bool built = false;
    if (!materialOverride) {
      built = m_Misc.m_Texture != nullptr;
      GraphicsUtil::BuildUniqueQuad(this, quad, m_Misc.m_Texture, m_ZOrder, object().position(), m_Origin);
    } else {
      built = materialOverride->mainTexture != nullptr;
      GraphicsUtil::BuildUniqueQuad(this, quad, materialOverride, m_ZOrder, object().position(), m_Origin);
    }
    // The builder laid the quad out at the texture's size: that is the base,
    // and an atlas image of an earlier build no longer applies.
    if (built) {
      m_BaseSize = quad.m_RenderedSize;
      quad.m_AtlasData = nullptr;
    }
  } else {
    // Sizes from whatever atlas image the quad holds before the build. The call after the build
    // sizes again from the image it holds then.
    UpdateSize(false);
    quad.m_SliceCornerSize = m_Misc.m_SliceCornerSize > 0.0f ? m_Misc.m_SliceCornerSize : 0.0f;
    quad.m_ScaleAsPercetage = m_ScaleAsPercentage;
    // fmod keeps the sign, so negative angles are lifted into 0 to 360: -90 becomes 270, and 450
    // becomes 90.
    float angle = std::fmod(object().eulerAngles().z, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    GraphicsUtil::BuildQuad(this, quad, m_Misc.m_Filename, m_ZOrder, object().position(), m_Origin, angle);
  }

  // The size first, then the origin offset from it: the offset must match
  // the size the corners are laid out at.
  UpdateSize(false);
  CalculateAnchorPosition();
  quad.CalcQuadArrays(true, m_Misc.m_SliceCornerSize);

  UpdateObjectFromInspector(false);
  // Until the first generation the button has no sprite, and its messages would go out with a null
  // sender.
  m_ButtonData.m_Quad = this;
}

void CSprite::UpdateSize(bool /*_force*/) {
  // The quad object is a member and always exists, so _force changes nothing.
  UIQuadObject& quad = m_InternalQuadData;
  const Game* game = Game::Instance();
  float f = 1.0f;
  // The height ratio is used for both axes, so the image keeps its proportions: designed for 1080
  // and shown at 540, f is 0.5. A designed height of 0 would divide by zero, so f stays 1.
  if (m_ScaleAsPercentage && game && game->m_UIData.m_DesignedScreenHeight != 0)
    f = game->m_UIData.m_CalcPixelHeight / static_cast<float>(game->m_UIData.m_DesignedScreenHeight);

  host::Vec2 size;
  if (m_Misc.m_SetAsActualSize) {
    // Here m_AddToSize is the whole size and the image's own size plays no part.
    size = f * m_Scale * m_Misc.m_AddToSize;
  } else {
    // Without an atlas image m_BaseSize keeps its last value, such as the texture size stored by a
    // unique build. A base of 100 x 50, 10 x 0 extra and scale 2 give 220 x 100.
    if (quad.m_AtlasData) m_BaseSize = quad.m_AtlasData->m_MetaData.m_TrimSize;
    size = f * m_Scale * (m_BaseSize + m_Misc.m_AddToSize);
  }
  if (m_UseCalculatedScale && game) size *= game->m_UIData.m_CalculatedApect;

  if (UsesMargin() && game) {
    const host::Vec4& m = m_Misc.m_Margin;  // left, top, right, bottom
    host::Vec3 local = object().localPosition();
    // A margin replaces the scaled size on its own axis only. On a screen 1000 wide, left 100 and
    // right 50 give a width of 850 and a local x of 25, the middle of the remaining space measured
    // from the screen's centre.
    if (m.x != 0.0f || m.z != 0.0f) {
      size.x = game->m_UIData.m_CalcPixelWidth - (m.x + m.z);
      local.x = (m.x - m.z) / 2.0f;
    }
    if (m.y != 0.0f || m.w != 0.0f) {
      size.y = game->m_UIData.m_CalcPixelHeight - (m.y + m.w);
      // The order is reversed against x because y grows upwards: a larger top margin pushes the
      // sprite down.
      local.y = (m.w - m.y) / 2.0f;
    }
    object().setLocalPosition(local);
  }
  quad.m_RenderedSize = size;
  quad.m_Dirty = true;
}

// Decides whether a new screen size calls for a new generation. A centred sprite counts as
// independent of the screen unless a margin or one of the percentage or calculated settings ties
// it to the measures.
bool CSprite::FollowsScreen() const {
  if (UsesMargin() || m_PositionAsPercentage || m_ScaleAsPercentage || m_UseCalculatedPosition || m_UseCalculatedScale)
    return true;
  return m_Anchor != _ORIGIN::WorldSpace && m_Anchor != _ORIGIN::Inherited && m_Anchor != _ORIGIN::Parent &&
         m_Anchor != _ORIGIN::Center;
}

// One side other than 0 is enough, and negative margins count too.
bool CSprite::UsesMargin() const {
  const host::Vec4& m = m_Misc.m_Margin;
  return m.x != 0.0f || m.y != 0.0f || m.z != 0.0f || m.w != 0.0f;
}

void CSprite::FaceCamera(const Game& _game) {
  const host::Camera* camera = _game.m_3DCameraArray.empty() ? nullptr : _game.m_3DCameraArray[0].get();
  if (!camera) {
    Util::Log(this, "[ Billboard without a 3D camera ] " + object().name(), &object(), Logging::_LogType::Sprite);
    return;
  }
  const host::SceneObject& cam = camera->object();
  host::SceneObject& self = object();
  const host::Vec3 p = self.position();
  const host::Vec3 backward = -cam.forward();
  // Subtracting the backward vector adds the camera's forward. For a sprite already at depth
  // m_ZOrder the direction is therefore exactly that forward: it turns parallel to the view, not
  // towards the camera's position.
  const host::Vec3 target = host::Vec3(p.x, p.y, m_ZOrder) - backward;
  const host::Vec3 direction = target - p;
  // The depth difference can cancel the forward vector, as with forward (0, 0, 1) and a sprite 1
  // beyond m_ZOrder. Normalising that would divide by zero, so the rotation is left alone.
  if (glm::dot(direction, direction) < 1e-12f) return;
  // Forward is +z in the scene's convention, so a left-handed look rotation.
  self.setRotation(glm::quatLookAtLH(glm::normalize(direction), cam.up()));
}

// Places the scene object from the anchor, offset, depth and flip; with the flag set it first
// looks the filename up in the atlas again. Without Game nothing changes, not even the flip.
void CSprite::UpdateObjectFromInspector(bool _checkforresource) {
  Game* game = Game::Instance();
  if (!game) return;
  UIQuadObject& quad = m_InternalQuadData;

  if (_checkforresource) {
    const CAtlasManager* atlas = CAtlasManager::Instance();
    m_Misc.m_SelectedTextureIndex = atlas ? atlas->GetImageIDFromFilename(m_Misc.m_Filename) : -1;
    if (std::shared_ptr<CImageData> image =
            atlas ? atlas->GetImageDataFromID(m_Misc.m_SelectedTextureIndex) : nullptr) {
      m_Misc.m_Texture = image->m_SheetData ? image->m_SheetData->m_Texture : nullptr;
      // By the stored name: the lookup above ignored case, the atlas's Get does not.
      GraphicsUtil::UpdateQuadWithNewResource(quad, image->m_Filename);
      // The resource update lays the quad out at the image's raw size; the
      // sprite's scale, extra size and margins apply again.
      UpdateSize(false);
    }
  }

  quad.m_AllowScreenPositionCalculation = false;

  if (m_Misc.m_Axis == _DIRECTION::Billboard && m_Origin == _ORIGIN::WorldSpace) FaceCamera(*game);

  if (host::SceneObject* target = quad.m_SceneObject.get()) {
    const CUIData& ui = game->m_UIData;
    host::Vec3 position{0.0f};
    host::Vec3 o = m_Offset;
    const bool placed =
        m_Anchor == _ORIGIN::WorldSpace || m_Anchor == _ORIGIN::Inherited || m_Anchor == _ORIGIN::Parent;
    // Only screen anchors scale the offset here. Inherited scales the finished position further
    // down, so scaling here as well would apply a ratio twice.
    if (!placed && m_PositionAsPercentage) {
      if (ui.m_DesignedScreenWidth != 0) o.x *= ui.m_CalcPixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
      if (ui.m_DesignedScreenHeight != 0) o.y *= ui.m_CalcPixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
    }
    if (m_Anchor != _ORIGIN::Parent) {
      const host::Camera* camera = game->m_2DCameraArray.empty() ? nullptr : game->m_2DCameraArray[0].get();
      // Without a 2D camera the anchor is worked out from the world origin.
      const host::Vec3 cameraPosition = camera ? camera->object().position() : host::Vec3(0.0f);
      quad.CalcAnchorPosition(position, o, cameraPosition);
    }
    m_TempVector = position;
    switch (m_Anchor) {
      case _ORIGIN::WorldSpace:
      case _ORIGIN::Parent: {
        // These anchors keep the object's own x and y; only the depth comes from the sprite, and
        // m_Offset is not applied.
        host::Vec3 world = target->position();
        world.z = m_ZOrder;
        target->setPosition(world);
        break;
      }
      case _ORIGIN::Inherited: {
        if (m_PositionAsPercentage) {
          if (ui.m_DesignedScreenWidth != 0)
            position.x *= ui.m_PixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
          if (ui.m_DesignedScreenHeight != 0)
            position.y *= ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
        }
        // A local position, so the sprite moves along with its parent, whereas the screen anchors
        // below set a world position.
        target->setLocalPosition({position.x, position.y, m_ZOrder});
        break;
      }
      default: target->setPosition({position.x, position.y, m_ZOrder}); break;
    }
    // The size lives in the quad, so the scale is left to carry the flip alone. Going back to 1
    // also undoes an earlier flip, since the switch below writes only the flipped axes.
    target->setLocalScale({1.0f, 1.0f, 1.0f});

    const host::Vec4& uv = m_UVSettings.m_Override;
    // An override of all zeros means none. Only the first quad takes it, so further copies keep
    // their own coordinates.
    if (glm::dot(uv, uv) >= 1e-10f && !quad.m_Quads.empty()) {
      quad.m_UpdateUV = false;
      CSingleQuadData& first = quad.m_Quads[0];
      // Corners 0 and 1 share y, corners 2 and 3 share the negated w: (0, 1, 0.5, 0) gives (0, 1),
      // (0.5, 1), (0.5, 0), (0, 0).
      first.m_SingleUVs[0] = {uv.x, uv.y};
      first.m_SingleUVs[1] = {uv.z, uv.y};
      first.m_SingleUVs[2] = {uv.z, -uv.w};
      first.m_SingleUVs[3] = {uv.x, -uv.w};
      // The corners were just written without padding, so the record of what was applied has to go
      // back to 0 with them.
      first.m_AppliedUVPadding = host::Vec4(0.0f);
    }
    quad.m_UVPadding = m_UVSettings.m_Padding;
    quad.m_Dirty = true;
  }

  host::Vec3 scale = object().localScale();
  switch (m_Flip) {
    case _Flip::X: scale.x = -1.0f; break;
    case _Flip::Y: scale.y = -1.0f; break;
    case _Flip::XY:
      scale.x = -1.0f;
      scale.y = -1.0f;
      break;
    case _Flip::None: break;
  }
  object().setLocalScale(scale);
}

// ---- operations ---------------------------------------------------------------

void CSprite::UpdateResource(std::string _arguments) {
  m_Misc.m_Filename = std::move(_arguments);
  DeleteObject();
  Generate();
}

// Unlike the one-argument form, this also looks the image up in the atlas afterwards, which
// refreshes the texture index and, for a known image, the texture.
void CSprite::UpdateResource(const std::string& _filename, bool /*_delete*/) {
  UpdateResource(std::string(_filename));
  UpdateObjectFromInspector(true);
}

// Stores the factor and marks the quad only; m_RenderedSize takes it in at the next UpdateSize.
void CSprite::SetScale(float _scale) {
  m_Scale = _scale;
  m_InternalQuadData.m_Dirty = true;
}

void CSprite::SetRotation(float _rotation) {
  m_Rotation = _rotation;
  // Only z is replaced, so a tilt about the other two axes survives.
  host::Vec3 euler = object().localEulerAngles();
  euler.z = _rotation;
  object().setLocalEulerAngles(euler);
}

void CSprite::Reset(std::string _arguments) {
  // Exactly "alphaoff" hides the sprite; other arguments, the empty one included, make it fully
  // opaque.
  m_ColourAndMaterial.m_Colour.a = _arguments == "alphaoff" ? 0.0f : 1.0f;
  m_InternalQuadData.RebuildMesh(false, true);
}

// Overwrites a running timer, so a smaller number shortens the wait and 0 ends it.
void CSprite::DisableClick(std::string _arguments) { m_ButtonData.m_DisableClickTimer = host::toFloat(_arguments); }

// Lets a RemoteClickOnly sprite take one more touch, as it accepts none while m_Clicked is set.
void CSprite::ResetClick(std::string /*_arguments*/) { m_Clicked = false; }

// Skips the hit test and the active check, but Click still applies its timers and rules.
void CSprite::ForceClick(std::string /*_arguments*/) { m_ButtonData.Click(false); }

void CSprite::ForceDoubleClick(std::string /*_arguments*/) { m_ButtonData.Click(false); }

void CSprite::ForceClickMessages(std::string /*_arguments*/) { m_ButtonData.ForceClickMessages(); }

// ---- clicks -------------------------------------------------------------------

void CSprite::ProcessGenericClicks(bool _doubleClicked) {
  using Type = CQuadButton::_ButtonType;
  const Type type = m_ButtonData.m_ButtonType;
  // A RemoteClickOnly sprite goes on even while its object is inactive.
  if (!object().activeInHierarchy() && type != Type::RemoteClickOnly) return;
  if (type == Type::None) return;
  Game* game = Game::Instance();
  CGame_Controller* controller = CGame_Controller::Instance();
  if (!game || !controller) return;

  using State = CGame_Controller::_STATE;
  const size_t slots = std::min<size_t>(controller->m_BaseTouch.size(), controller->m_ConvertedPos.size());
  // The first slot that hits the sprite decides and ends the search, so one call makes at most one
  // click however many fingers are on it.
  for (size_t slot = 0; slot < slots; ++slot) {
    const State previous = controller->m_BaseTouch[slot].m_PrevState;
    // A released touch is tested at the previous position, where the finger last was, not at the
    // slot's current one.
    const host::Vec3 point =
        previous == State::Released ? game->m_PreviousPositionConverted : controller->m_ConvertedPos[slot];
    // A point at the origin counts as no touch.
    if (glm::dot(point, point) < 1e-10f) continue;
    if (!m_InternalQuadData.IsClickWithinArea(point)) continue;

    switch (type) {
      // Buttons look at this flag when their own turn comes, so a blocker has to be processed
      // before the sprites it covers.
      case Type::UIBlocker: game->m_UIBlockerPressed = true; return;
      case Type::Single:
      case Type::DoubleClick:
        if (game->m_UIBlockerPressed) return;
        if (controller->TouchReleased()) {
          // A release often follows its press within m_MaxClickTime, and Click would refuse it for
          // a Single button. Clearing the debounce lets m_OnRelease through.
          m_ButtonData.m_InternalClickTime = 0.0f;
          m_ButtonData.Click(_doubleClicked);
        } else if (previous == State::Pressing) {
          m_ButtonData.Click(_doubleClicked);
        }
        return;
      case Type::Swipe:
      // No press state is asked for here: these types click at each call while a touch is on them,
      // and Click sorts presses from releases.
      case Type::Continuous: m_ButtonData.Click(_doubleClicked); return;
      case Type::RemoteClickOnly:
        if (!m_Clicked) {
          m_Clicked = true;
          m_ButtonData.Click(_doubleClicked);
        }
        return;
      case Type::None: return;
    }
    return;
  }
}

// Reads touch slot 0 only and ignores the button type, so calling it makes any active sprite under
// that touch act as a blocker.
bool CSprite::CheckUIBlock() {
  if (!object().activeInHierarchy()) return false;
  Game* game = Game::Instance();
  const CGame_Controller* controller = CGame_Controller::Instance();
  if (!game || !controller) return false;
  if (!m_InternalQuadData.IsClickWithinArea(controller->m_ConvertedPos[0])) return false;
  game->m_UIBlockerPressed = true;
  return true;
}

void CSprite::dumpVisible(host::DumpFields& out) const {
  out.push_back({"image", m_Misc.m_Filename});
  out.push_back({"alpha", static_cast<double>(m_ColourAndMaterial.m_Colour.a)});
}
