/*
 * Refreshes a graphic's size, placement and trim data from its texture, resetting the old values
 * before Util::ScanForTrimValues runs; without a texture nothing changes.
 */
#include "core/CGraphicInfo.h"

#include "core/Util.h"

void CGraphicInfo::GetTrimValues() {
  if (!m_Texture) return;
  m_OriginalSize = {static_cast<float>(m_Texture->width()), static_cast<float>(m_Texture->height())};
  m_Rotated = false;
  m_PositionOnSheet = {0.0f, 0.0f};
  m_TrimBoundaries = {9999.0f, 9999.0f, -9999.0f, -9999.0f};
  Util::ScanForTrimValues(*this);
  // Paths come from the atlas tools with Windows separators.
  const size_t slash = m_FullFilename.find_last_of('\\');
  // For example, ui\a.png gives a.png.
  m_Filename = slash == std::string::npos ? m_FullFilename : m_FullFilename.substr(slash + 1);
}
