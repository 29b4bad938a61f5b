/*
 * Compares the pixel size of Game's first 2D camera with the size last handled and, on a change,
 * picks the scale type and has Game measure again.
 */
#include "core/CScreenFit.h"

#include <algorithm>

#include "core/Game.h"
#include "host/camera.h"

void CScreenFit::describe(host::TypeBuilder<CScreenFit>& t) {
  // Before Game (-50) and every graphic, so all of them see the new measures.
  t.updateOrder(-55)
      .field("m_KeepDesignScreenWhole", &CScreenFit::m_KeepDesignScreenWhole)
      .field("m_ScreenSize", &CScreenFit::m_ScreenSize);
}

bool CScreenFit::Fit() {
  Game* game = Game::Instance();
  if (!game || game->m_2DCameraArray.empty() || !game->m_2DCameraArray[0]) return false;
  const host::Camera& camera = *game->m_2DCameraArray[0];
  const host::Vec2 size{static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight())};
  if (size.x <= 0.0f || size.y <= 0.0f || size == m_ScreenSize) return false;
  m_ScreenSize = size;
  CUIData& ui = game->m_UIData;
  // A scale type set to ManualOverride stays, as does the current type when either design measure
  // is not positive.
  if (m_KeepDesignScreenWhole && ui.m_ScaleType != CUIData::_ScaleType::ManualOverride &&
      ui.m_DesignedScreenWidth > 0 && ui.m_DesignedScreenHeight > 0) {
    // Narrower or as narrow as the design: w / h <= dw / dh.
    const bool narrow =
        size.x * static_cast<float>(ui.m_DesignedScreenHeight) <= size.y * static_cast<float>(ui.m_DesignedScreenWidth);
    // A screen of 1080 x 2400 against a design of 1080 x 1920 gives 2073600 <= 2592000, so the
    // width is fitted.
    ui.m_ScaleType = narrow ? CUIData::_ScaleType::ScaleToFitWidth : CUIData::_ScaleType::ScaleToFitHeight;
  }
  game->ResetCameraOrientation(std::max(game->m_OrientationCheck, 1));
  game->CheckOrientation();
  return true;
}
