#pragma once
// What a tool's scene file says about the tool to the rest of the app. It
// sits on the tool's object beside the tool's component (a CBaseApp):
//
//   m_Order          the tool's place in the title order (smaller first;
//                    equal keys keep the order of the files)
//   m_Icon           the title icon, an atlas image ("icons/tool_dice.png")
//   m_TitleName      the name under the icon, usually a localisation key
//   m_TitleDescription  the line under the name when a page holds one tool
//   m_ClickList      the tool's own click list: every control of the tool
//                    that takes touches is in it; it joins the main click
//                    list when the tool is added to the title
//   m_Sheets         the atlases only this tool draws from: read and decoded
//                    when the tool first opens, freed a frame after it closes
//
// The title gives each tool its id (its place in the order) when the screens
// load: m_ToolId. docs/content.md says how to add a tool.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/CAtlasManager.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "widgets/CGenericClickList.h"

class CBaseApp;

class CToolEntry : public host::Component {
  HOST_COMPONENT(CToolEntry, host::Component)

 public:
  static void describe(host::TypeBuilder<CToolEntry>& t);

  // ---- settings (run-time state marked) ----
  int32_t m_Order = 0;
  std::string m_Icon;
  std::string m_TitleName;
  std::string m_TitleDescription;
  host::Ref<CGenericClickList> m_ClickList;
  std::vector<CAtlasManager::AtlasData> m_Sheets;
  int32_t m_ToolId = -1;  // run-time: given by the title

  // The tool component on the same object; null when there is none.
  CBaseApp* Tool() const;

  // The tools in title order: by m_Order, ties in the order given.
  static std::vector<CToolEntry*> InTitleOrder(std::vector<CToolEntry*> _entries);
};
