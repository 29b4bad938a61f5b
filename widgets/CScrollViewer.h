#pragma once
// UI::CScrollViewer: a list view. It copies item templates (content types)
// into a parent object, lays the copies out one after another in a column
// or a row, sets the limits of a swiper so that the list can be dragged
// exactly as far as its content reaches beyond a display area, and gives
// access to the named parts of each item (texts, sprites, child objects).
// Items can report clicks and drags, be collapsed and be selected.
//
// Items may also be written in the scene (m_Items lists them, each with its
// content type in its own m_ItemType): fixed rows come first and copies made
// later follow them.
//
// The list shows only through its display area: with m_CameraData's
// m_UseRenderToTexture (the default) an item whose centre lies outside the
// display area's bounds is hidden, checked after every layout and every
// frame, so a list that outgrows its panel never draws over the panel's
// frame or the screen around it (the renderer has no render-to-texture
// cameras; this is what stands in for one).

#include <cstdint>
#include <string>
#include <vector>

#include "core/ComponentMessenger.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "graphics/GraphicsEnums.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "widgets/CGenericClickList.h"
#include "widgets/CSwiper.h"

namespace UI {

enum class _SelectionType : int32_t { None = 0, Single = 1, Multi = 2 };

class CScrollViewer;

struct CScrollViewContentType {
  int32_t m_ID = 0;
  host::ObjectRef m_Object;
  host::Vec3 m_Size{0.0f};  // x advances a row, y a column
  static void describe(host::RecordBuilder<CScrollViewContentType>& r);
};

class CScrollViewItem : public host::Component {
  HOST_COMPONENT(CScrollViewItem, host::Component)

 public:
  static void describe(host::TypeBuilder<CScrollViewItem>& t);

  enum class _Type : int32_t { Graphic = 0, Font = 1, Data = 2 };

  struct CDataItem {
    _Type m_Type = _Type::Graphic;
    std::string m_Name;  // compared with the lower-cased request: write it in lower case
    host::ObjectRef m_Object;
    static void describe(host::RecordBuilder<CDataItem>& r);
  };

  int32_t m_ID = -1;
  bool m_Expanded = true;
  bool m_Visible = true;
  bool m_Draggable = false;  // not read
  host::Ref<CScrollViewer> m_ScrollViewer;
  CScrollViewContentType m_ItemType;
  std::vector<CDataItem> m_Items;
  host::ObjectRef m_ActualObject;

  void Clicked(std::string _arguments);
  void StartDrag(std::string _arguments);
  void ModifyItemText(const std::string& _name, const std::string& _text);
};

class CScrollViewer : public host::Component {
  HOST_COMPONENT(CScrollViewer, host::Component)

 public:
  static void describe(host::TypeBuilder<CScrollViewer>& t);

  struct CSnap {
    bool m_SnapBack = true;
    float m_SnapSize = 0.0f;  // not read
    static void describe(host::RecordBuilder<CSnap>& r);
  };
  struct CScrollViewCameraData {
    bool m_UseRenderToTexture = true;
    int32_t m_CameraLayerID = 25;  // not read: no render-to-texture cameras
    float m_OrthoSize = 512.0f;    // not read
    static void describe(host::RecordBuilder<CScrollViewCameraData>& r);
  };
  struct CMessages {
    MessageData m_OnItemClicked;
    MessageData m_OnItemDragStart;
    MessageData m_OnItemDragRelease;
    MessageList m_OnItemsUpdates;
    MessageList m_OnScrollViewHideMessages;  // not sent by the viewer
    MessageList m_OnItemSelectedMessages;
    MessageList m_OnItemDeSelectedMessages;
    static void describe(host::RecordBuilder<CMessages>& r);
  };

  _DIRECTION m_ScrollDirection = _DIRECTION::Vertical;
  _SelectionType m_SelectionType = _SelectionType::None;
  bool m_AnchorToTop = true;
  int32_t m_MaxColumns = 2;  // not used by the layout
  host::Ref<CGenericClickList> m_ClickList;
  host::ObjectRef m_ParentItem;
  host::Ref<CSprite> m_DisplayArea;
  host::Ref<CSwiper> m_Swiper;
  host::Ref<CScrollViewItem> m_LastClickedItem;
  host::Ref<CScrollViewItem> m_ItemBeingDragged;
  host::Vec2 m_ActualScrollArea{0.0f};
  host::Vec2 m_MaxScrollViewArea{0.0f};
  host::Vec3 m_OffsetPosition{0.0f};
  CSnap m_SnapSettings;
  CScrollViewCameraData m_CameraData;
  CMessages m_Messages;
  std::vector<CScrollViewContentType> m_ContentTypes;
  std::vector<host::Ref<CScrollViewItem>> m_Items;
  host::Vec3 m_StartPosition{0.0f};
  host::Vec3 m_CurrentPosition{0.0f};
  host::Vec3 m_StoredScrollPosition{0.0f};
  host::Vec3 m_DisplayMin{0.0f};
  host::Vec3 m_DisplayMax{0.0f};
  std::vector<float> m_VariableItemSizes;
  float m_InternalColumnCount = 0.0f;
  int32_t m_AssetID = 0;
  float m_BiasCheck = 0.05f;

  size_t ItemCount() const { return m_Items.size(); }
  std::vector<float>& VariableItemSizes() { return m_VariableItemSizes; }

  void StartToAddContent();
  CScrollViewItem* AddContentItem(int32_t _typeID);
  void UpdateScrollViewItems();
  void ClearAssetObjects();
  void ModifyScrollViewText(CScrollViewItem* _item, const std::string& _name, const std::string& _text);
  void ModifyScrollViewGraphic(CScrollViewItem* _item, const std::string& _name, const std::string& _image);
  CSprite* GetScrollViewGraphic(CScrollViewItem* _item, const std::string& _name);
  std::string GetValueFromText(CScrollViewItem* _item, const std::string& _name);
  void EnableObjectWithinScrollViewItem(CScrollViewItem* _item, const std::string& _name, bool _on);
  host::SceneObject* GetObjectViaName(CScrollViewItem* _item, const std::string& _name);
  CScrollViewItem* GetContentItem(const std::string& _partName, const std::string& _text);
  CScrollViewItem* GetItemViaID(int32_t _id);
  void SelectScrollViewItem(CScrollViewItem* _item, const std::string& _name, bool _on);
  void DeselectAllScrollViewItems(const std::string& _name);
  void GetSelectedItems(std::vector<CScrollViewItem*>& _list, const std::string& _name);
  int32_t GetSelectedId(const std::string& _name);
  void RemoveListViewItem(const std::string& _partName, const std::string& _text);
  void StartItemDrag(CScrollViewItem* _item);
  void SetLastClickItem(CScrollViewItem* _item);

  // Named-message forms: no argument is read.
  void UpdateScrollViewItemsAnyArgument() { UpdateScrollViewItems(); }
  void ClearAssetObjectsAnyArgument() { ClearAssetObjects(); }

  void onStart() override;
  void onUpdate() override;
  void onFixedStep() override;

 private:
  void ClipToDisplay();
  bool m_Laid = false;
  bool m_WaitingForArea = false;
};

// Fills its viewer once, at the first fixed step while both flags are set:
// one item of content type 0 per entry, the entry's text in its named part.
class CScrollViewDemo : public host::Component {
  HOST_COMPONENT(CScrollViewDemo, host::Component)

 public:
  static void describe(host::TypeBuilder<CScrollViewDemo>& t);

  struct CScrollViewDemoContent {
    std::string m_ContentName;
    std::string m_Text;
    static void describe(host::RecordBuilder<CScrollViewDemoContent>& r);
  };

  bool m_Enable = true;
  bool m_AddContent = true;
  host::Ref<CScrollViewer> m_ScrollViewer;
  std::vector<CScrollViewDemoContent> m_DemoContent;

  void onFixedStep() override;
};

}  // namespace UI

template <>
struct host::EnumNames<UI::_SelectionType> {
  using E = UI::_SelectionType;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{
      {{"None", E::None}, {"Single", E::Single}, {"Multi", E::Multi}}};
};

template <>
struct host::EnumNames<UI::CScrollViewItem::_Type> {
  using E = UI::CScrollViewItem::_Type;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{
      {{"Graphic", E::Graphic}, {"Font", E::Font}, {"Data", E::Data}}};
};
