/*
 * Keeps a scrolling list of scene objects: templates are copied into m_Items, placed one after
 * another, and the swiper's limits are derived from the length of the result. AddContentItem only
 * creates and links an item, so a batch of additions has to end with UpdateScrollViewItems, which
 * positions the items, sets the limits, clips to the display area and then notifies listeners.
 * Clicks, removals and the snap-back lead to that same layout, while each frame repeats only the
 * clipping. Items call back into their viewer through m_ScrollViewer. Texts, sprites and the
 * selected state are reached by part name within an item.
 */
#include "widgets/CScrollViewer.h"

#include <cmath>

#include "core/CGame_Controller.h"
#include "core/Game.h"
#include "core/Util.h"
#include "host/text.h"

namespace UI {

void CScrollViewContentType::describe(host::RecordBuilder<CScrollViewContentType>& r) {
  r.name("CScrollViewContentType")
      .field("m_ID", &CScrollViewContentType::m_ID)
      .field("m_Object", &CScrollViewContentType::m_Object)
      .field("m_Size", &CScrollViewContentType::m_Size);
}

// ---- CScrollViewItem ---------------------------------------------------------

void CScrollViewItem::CDataItem::describe(host::RecordBuilder<CDataItem>& r) {
  r.name("CDataItem")
      .field("m_Type", &CDataItem::m_Type)
      .field("m_Name", &CDataItem::m_Name)
      .field("m_Object", &CDataItem::m_Object);
}

// m_ID and m_ActualObject are not registered because they are filled at run time, by
// AddContentItem or by the layout.
void CScrollViewItem::describe(host::TypeBuilder<CScrollViewItem>& t) {
  using I = CScrollViewItem;
  t.field("m_Expanded", &I::m_Expanded)
      .field("m_Visible", &I::m_Visible)
      .field("m_Draggable", &I::m_Draggable)
      .field("m_ScrollViewer", &I::m_ScrollViewer)
      .field("m_ItemType", &I::m_ItemType)
      .field("m_Items", &I::m_Items)
      .op("Clicked", &I::Clicked)
      .op("StartDrag", &I::StartDrag);
}

// The flag flips even when no viewer is linked. With one, the click message goes out before the
// new layout, so its receivers still see the old arrangement. Collapsing an item also hides those
// after it, by the layout's rule for m_Expanded.
void CScrollViewItem::Clicked(std::string /*_arguments*/) {
  m_Expanded = !m_Expanded;
  if (CScrollViewer* viewer = m_ScrollViewer.get()) {
    viewer->SetLastClickItem(this);
    viewer->UpdateScrollViewItems();
  }
}

void CScrollViewItem::StartDrag(std::string /*_arguments*/) {
  if (CScrollViewer* viewer = m_ScrollViewer.get()) viewer->StartItemDrag(this);
}

void CScrollViewItem::ModifyItemText(const std::string& _name, const std::string& _text) {
  if (CScrollViewer* viewer = m_ScrollViewer.get()) viewer->ModifyScrollViewText(this, _name, _text);
}

// ---- CScrollViewer -----------------------------------------------------------

void CScrollViewer::CSnap::describe(host::RecordBuilder<CSnap>& r) {
  r.name("CSnap").field("m_SnapBack", &CSnap::m_SnapBack).field("m_SnapSize", &CSnap::m_SnapSize);
}

void CScrollViewer::CScrollViewCameraData::describe(host::RecordBuilder<CScrollViewCameraData>& r) {
  r.name("CScrollViewCameraData")
      .field("m_UseRenderToTexture", &CScrollViewCameraData::m_UseRenderToTexture)
      .field("m_CameraLayerID", &CScrollViewCameraData::m_CameraLayerID)
      .field("m_OrthoSize", &CScrollViewCameraData::m_OrthoSize);
}

void CScrollViewer::CMessages::describe(host::RecordBuilder<CMessages>& r) {
  // The registered name differs from the C++ name CMessages, so look for this one when searching
  // for the record by name.
  r.name("CScrollViewMessages")
      .field("m_OnItemClicked", &CMessages::m_OnItemClicked)
      .field("m_OnItemDragStart", &CMessages::m_OnItemDragStart)
      .field("m_OnItemDragRelease", &CMessages::m_OnItemDragRelease)
      .field("m_OnItemsUpdates", &CMessages::m_OnItemsUpdates)
      .field("m_OnScrollViewHideMessages", &CMessages::m_OnScrollViewHideMessages)
      .field("m_OnItemSelectedMessages", &CMessages::m_OnItemSelectedMessages)
      .field("m_OnItemDeSelectedMessages", &CMessages::m_OnItemDeSelectedMessages);
}

void CScrollViewer::describe(host::TypeBuilder<CScrollViewer>& t) {
  using V = CScrollViewer;
  // After the swiper, so the frame's clipping sees where the list was moved to.
  t.updateOrder(10)
      .field("m_ScrollDirection", &V::m_ScrollDirection)
      .field("m_SelectionType", &V::m_SelectionType)
      .field("m_AnchorToTop", &V::m_AnchorToTop)
      .field("m_MaxColumns", &V::m_MaxColumns)
      .field("m_ClickList", &V::m_ClickList)
      .field("m_ParentItem", &V::m_ParentItem)
      .field("m_DisplayArea", &V::m_DisplayArea)
      .field("m_Swiper", &V::m_Swiper)
      .field("m_ActualScrollArea", &V::m_ActualScrollArea)
      .field("m_OffsetPosition", &V::m_OffsetPosition)
      .field("m_SnapSettings", &V::m_SnapSettings)
      .field("m_CameraData", &V::m_CameraData)
      .field("m_Messages", &V::m_Messages)
      .field("m_ContentTypes", &V::m_ContentTypes)
      .field("m_Items", &V::m_Items)
      .field("m_VariableItemSizes", &V::m_VariableItemSizes)
      .field("m_BiasCheck", &V::m_BiasCheck)
      .op("UpdateScrollViewItems", &V::UpdateScrollViewItemsAnyArgument)
      .op("ClearAssetObjects", &V::ClearAssetObjectsAnyArgument);
}

// Ids restart at 0 here and in every layout, so m_ID numbers the items of one batch of additions;
// it is not a position in m_Items.
void CScrollViewer::StartToAddContent() {
  m_CurrentPosition = m_StartPosition;
  m_AssetID = 0;
}

// Returns null when no content type has this id or the type has no template object, so callers
// must check the result. If two types share an id, the first one is used. The new item is active
// but not yet placed in the list; that waits for UpdateScrollViewItems.
CScrollViewItem* CScrollViewer::AddContentItem(int32_t _typeID) {
  const CScrollViewContentType* type = nullptr;
  for (const CScrollViewContentType& c : m_ContentTypes)
    if (c.m_ID == _typeID) {
      type = &c;
      break;
    }
  if (!type || !type->m_Object) return nullptr;
  host::SceneObject* parent = m_ParentItem.get();
  host::SceneObject& copy = world().instantiate(*type->m_Object, nullptr);
  copy.setPosition({0.0f, 0.0f, 0.0f});
  copy.setEulerAngles({0.0f, 0.0f, 0.0f});
  copy.setActive(true);
  // Only direct children are searched, and only the first whose name contains "background" in any
  // case is registered, for example "ItemBackground". ClearAssetObjects undoes this before it
  // destroys the item.
  if (CGenericClickList* clicks = m_ClickList.get())
    for (size_t i = 0; i < copy.childCount(); ++i)
      if (host::SceneObject* child = copy.child(i);
          child && host::toLower(child->name()).find("background") != std::string::npos) {
        clicks->Add(child);
        break;
      }
  CScrollViewItem* item = copy.getComponent<CScrollViewItem>();
  // A template without the component still works, but its item then has no named parts, so the
  // lookups by part name find nothing in it.
  if (!item) item = &copy.addComponent<CScrollViewItem>();
  m_Items.push_back(item);
  if (parent) copy.setParent(parent, false);
  item->m_ActualObject = &copy;
  // The type is copied by value, so a width taken from m_VariableItemSizes changes this item alone
  // and not the shared content type.
  item->m_ItemType = *type;
  item->m_ScrollViewer = this;
  item->m_ID = m_AssetID++;
  return item;
}

// Rebuilds the whole arrangement from zero, so it can be called repeatedly. Call it after changing
// items, sizes, visibility or expansion; none of those takes effect on the positions or the swiper
// limits by itself.
void CScrollViewer::UpdateScrollViewItems() {
  m_CurrentPosition = host::Vec3(0.0f);
  m_StartPosition = host::Vec3(0.0f);
  m_AssetID = 0;
  m_InternalColumnCount = 0.0f;
  // Moves the viewer's own object, not the items, to half the calculated pixel height: 1080 gives
  // y = 540. Without a Game instance the object stays where it is.
  if (m_AnchorToTop)
    if (const Game* game = Game::Instance())
      object().setPosition({-m_OffsetPosition.x, game->m_UIData.m_CalcPixelHeight * 0.5f, -m_OffsetPosition.z});
  bool hide = false;
  host::Vec2 total{0.0f};
  for (size_t i = 0; i < m_Items.size(); ++i) {
    CScrollViewItem* item = m_Items[i].get();
    if (!item) continue;
    // Widths are matched by index in m_Items, and an empty reference still uses up its index.
    // Items beyond the end of the width list keep the size they already have.
    if (m_ScrollDirection == _DIRECTION::Horizontal && i < m_VariableItemSizes.size())
      item->m_ItemType.m_Size.x = m_VariableItemSizes[i];
    host::SceneObject& o = item->object();
    // Items written in the scene did not pass through AddContentItem, so their links are completed
    // here. Without m_ScrollViewer their Clicked and StartDrag would reach nobody.
    if (!item->m_ActualObject) item->m_ActualObject = &o;
    if (!item->m_ScrollViewer) item->m_ScrollViewer = this;
    o.setActive(true);
    // Everything after the first collapsed item is switched off and adds nothing to the total, so
    // the scroll range shrinks with it.
    if (hide) {
      o.setActive(false);
      continue;
    }
    // The collapsed item itself stays active and keeps its previous position; it does not advance
    // the list either.
    if (!item->m_Expanded) {
      hide = true;
      continue;
    }
    o.setLocalPosition(m_CurrentPosition + m_OffsetPosition);
    o.setActive(item->m_Visible);
    const host::Vec3& size = item->m_ItemType.m_Size;
    // Both axes advance at once, so a straight column needs x = 0 in its size and a straight row y
    // = 0. Three items of size (0, 40) land at y = 0, -40 and -80 plus the offset, and total.y
    // ends at -120.
    m_CurrentPosition += host::Vec3(size.x, -size.y, 0.0f);
    total += host::Vec2(size.x, -size.y);
  }
  // The sign shows which way the swiper moves: a row 500 wide gives x = -500, a column 500 high
  // gives y = +500. Code that needs a length takes the absolute value.
  if (m_ScrollDirection == _DIRECTION::Horizontal) m_MaxScrollViewArea.x = -total.x;
  if (m_ScrollDirection == _DIRECTION::Vertical) m_MaxScrollViewArea.y = -total.y;

  if (CSwiper* swiper = m_Swiper.get()) {
    host::Vec3 min{0.0f};
    host::Vec3 max{0.0f};
    // A display area not drawn yet has no bounds: the layout runs again once it has.
    const CSprite* area = m_DisplayArea.get();
    // onUpdate repeats the layout while this flag is set. With no area assigned there is nothing
    // to wait for, and the stored corners, zero by default, are used as they are.
    m_WaitingForArea = area && !area->GetWorldBounds(m_DisplayMin, m_DisplayMax);
    // A locked axis counts as having no content, so its limits stay at zero and the list cannot be
    // dragged along it.
    const float ax = swiper->m_LockX ? 0.0f : m_MaxScrollViewArea.x;
    const float ay = swiper->m_LockY ? 0.0f : m_MaxScrollViewArea.y;
    if (m_ScrollDirection == _DIRECTION::Vertical) {
      const float h = m_DisplayMax.y - m_DisplayMin.y;
      const float firstHalf = m_ContentTypes.empty() ? 0.0f : m_ContentTypes.front().m_Size.y * 0.5f;
      // A column moves up, so only the maximum opens. With content 500, display height 300 and a
      // first content type 40 high, max.y = 500 - 300 + 20 = 220. Content that fits leaves both
      // limits at zero.
      if (std::fabs(ay) > h) max = {ax, ay - h + firstHalf, 0.0f};
      swiper->SetMinLimits(min.x, min.y, min.z);
      swiper->SetMaxLimits(max.x, max.y, max.z);
    } else if (m_ScrollDirection == _DIRECTION::Horizontal) {
      const float w = m_DisplayMax.x - m_DisplayMin.x;
      // A row moves left, so only the minimum opens. With content 500 and display width 300, min.x
      // = -500 + 300 = -200.
      if (std::fabs(ax) > w) min = {ax + w, ay, 0.0f};
      swiper->SetMinLimits(min.x, min.y, min.z);
      swiper->SetMaxLimits(max.x, max.y, max.z);
    }
  }
  // Must be set before the call below, since ClipToDisplay does nothing until a layout has been
  // made.
  m_Laid = true;
  ClipToDisplay();
  // Sent last, so that listeners find positions, limits and clipping already up to date.
  Util::ProcessMessages(m_Messages.m_OnItemsUpdates, this);
  m_CurrentPosition.y = 0.0f;
}

// Decides by the item's position alone, along the scroll axis only: an item half outside the area
// still shows while its position lies within the bounds. It may switch items on as well as off, so
// it must skip those that the layout hid on purpose.
void CScrollViewer::ClipToDisplay() {
  const CSprite* area = m_DisplayArea.get();
  if (!m_CameraData.m_UseRenderToTexture || !area || !m_Laid) return;
  // Read afresh: a re-laid screen may have moved the area since the layout.
  host::Vec3 min{0.0f};
  host::Vec3 max{0.0f};
  if (!area->GetWorldBounds(min, max)) return;
  bool hide = false;
  for (const host::Ref<CScrollViewItem>& ref : m_Items) {
    CScrollViewItem* item = ref.get();
    if (!item) continue;
    if (hide || !item->m_Visible) continue;  // the layout's own rule stands
    if (!item->m_Expanded) hide = true;
    const host::Vec3 p = item->object().position();
    const bool inside =
        m_ScrollDirection == _DIRECTION::Horizontal ? p.x >= min.x && p.x <= max.x : p.y >= min.y && p.y <= max.y;
    // Written only on a change, because this runs every frame for the whole list.
    if (item->object().activeSelf() != inside) item->object().setActive(inside);
  }
}

// The children leave the click list before their item is destroyed, while they can still be
// reached through it. Removal is requested for each child, not just for the background one that
// was added. The swiper limits stay as they were until the next layout.
void CScrollViewer::ClearAssetObjects() {
  for (const host::Ref<CScrollViewItem>& ref : m_Items)
    if (CScrollViewItem* item = ref.get()) {
      if (CGenericClickList* clicks = m_ClickList.get())
        for (size_t i = 0; i < item->object().childCount(); ++i)
          if (host::SceneObject* child = item->object().child(i)) clicks->Remove(child);
      world().destroy(item->object());
    }
  m_Items.clear();
}

namespace {
// Calls _fn for each part that matches in type and name and has an object, until _fn returns
// false. Only the requested name is lower-cased, so a part stored with capitals is not found.
template <class Fn>
void EachPart(CScrollViewItem* _item, CScrollViewItem::_Type _type, const std::string& _name, Fn _fn) {
  if (!_item) return;
  const std::string wanted = host::toLower(_name);
  for (CScrollViewItem::CDataItem& part : _item->m_Items)
    if (part.m_Type == _type && part.m_Name == wanted && part.m_Object)
      if (!_fn(*part.m_Object)) return;
}
}  // namespace

void CScrollViewer::ModifyScrollViewText(CScrollViewItem* _item, const std::string& _name, const std::string& _text) {
  EachPart(_item, CScrollViewItem::_Type::Font, _name, [&](host::SceneObject& o) {
    if (CBaseBitmapFont* font = o.getComponent<CBaseBitmapFont>()) font->SetText(_text);
    return true;
  });
}

void CScrollViewer::ModifyScrollViewGraphic(CScrollViewItem* _item, const std::string& _name,
                                            const std::string& _image) {
  EachPart(_item, CScrollViewItem::_Type::Graphic, _name, [&](host::SceneObject& o) {
    if (CSprite* sprite = o.getComponent<CSprite>()) sprite->UpdateResource(_image, true);
    return true;
  });
}

// The first matching part ends the search even if it has no sprite, in which case the result is
// null.
CSprite* CScrollViewer::GetScrollViewGraphic(CScrollViewItem* _item, const std::string& _name) {
  CSprite* found = nullptr;
  EachPart(_item, CScrollViewItem::_Type::Graphic, _name, [&](host::SceneObject& o) {
    found = o.getComponent<CSprite>();
    return false;
  });
  return found;
}

// Unlike the sprite lookup, a matching part without a font is passed over and the search goes on.
// An empty result can mean either an empty text or no such part.
std::string CScrollViewer::GetValueFromText(CScrollViewItem* _item, const std::string& _name) {
  std::string text;
  EachPart(_item, CScrollViewItem::_Type::Font, _name, [&](host::SceneObject& o) {
    const CBaseBitmapFont* font = o.getComponent<CBaseBitmapFont>();
    if (!font) return true;
    text = font->m_Settings.m_UnmodifiedText;
    return false;
  });
  return text;
}

// Works on parts of every type and on all that share the name, whereas GetObjectViaName returns
// only the first.
void CScrollViewer::EnableObjectWithinScrollViewItem(CScrollViewItem* _item, const std::string& _name, bool _on) {
  if (!_item) return;
  const std::string wanted = host::toLower(_name);
  for (CScrollViewItem::CDataItem& part : _item->m_Items)
    if (part.m_Name == wanted && part.m_Object) part.m_Object->setActive(_on);
}

host::SceneObject* CScrollViewer::GetObjectViaName(CScrollViewItem* _item, const std::string& _name) {
  if (!_item) return nullptr;
  const std::string wanted = host::toLower(_name);
  for (CScrollViewItem::CDataItem& part : _item->m_Items)
    if (part.m_Name == wanted && part.m_Object) return part.m_Object.get();
  return nullptr;
}

// Here both part names are lower-cased, so capitals in the stored name do no harm. Returns the
// first match in list order.
CScrollViewItem* CScrollViewer::GetContentItem(const std::string& _partName, const std::string& _text) {
  const std::string wanted = host::toLower(_text);
  const std::string part = host::toLower(_partName);
  for (const host::Ref<CScrollViewItem>& ref : m_Items) {
    CScrollViewItem* item = ref.get();
    if (!item) continue;
    for (CScrollViewItem::CDataItem& p : item->m_Items) {
      if (host::toLower(p.m_Name) != part || !p.m_Object) continue;
      const CBaseBitmapFont* font = p.m_Object->getComponent<CBaseBitmapFont>();
      if (!font) continue;
      const std::string& text = font->m_Settings.m_UnmodifiedText;
      // Only the first line of the text counts, ignoring case: "Sword\nLevel 3" is found by
      // "sword". Without a line break find returns npos and substr keeps the whole text.
      if (host::toLower(text.substr(0, text.find('\n'))) == wanted) return item;
    }
  }
  return nullptr;
}

CScrollViewItem* CScrollViewer::GetItemViaID(int32_t _id) {
  for (const host::Ref<CScrollViewItem>& ref : m_Items)
    if (CScrollViewItem* item = ref.get(); item && item->m_ID == _id) return item;
  return nullptr;
}

// Selection is shown by switching the named part on or off; no separate list of selected items is
// kept. The messages are sent even when the item has no such part.
void CScrollViewer::SelectScrollViewItem(CScrollViewItem* _item, const std::string& _name, bool _on) {
  if (m_SelectionType == _SelectionType::None || !_item) return;
  // Clears every item, including _item, so this must come before its own part is switched on. No
  // deselect message is sent for the items cleared here.
  if (m_SelectionType == _SelectionType::Single) DeselectAllScrollViewItems(_name);
  if (host::SceneObject* part = GetObjectViaName(_item, _name)) part->setActive(_on);
  Util::ProcessMessages(_on ? m_Messages.m_OnItemSelectedMessages : m_Messages.m_OnItemDeSelectedMessages, this);
}

void CScrollViewer::DeselectAllScrollViewItems(const std::string& _name) {
  for (const host::Ref<CScrollViewItem>& ref : m_Items) EnableObjectWithinScrollViewItem(ref.get(), _name, false);
}

// Appends to _list without clearing it first. The part must be active in the hierarchy, not just
// by its own flag, and an item with two active parts of that name is added twice.
void CScrollViewer::GetSelectedItems(std::vector<CScrollViewItem*>& _list, const std::string& _name) {
  const std::string wanted = host::toLower(_name);
  for (const host::Ref<CScrollViewItem>& ref : m_Items) {
    CScrollViewItem* item = ref.get();
    if (!item) continue;
    for (CScrollViewItem::CDataItem& part : item->m_Items)
      if (part.m_Name == wanted && part.m_Object && part.m_Object->activeInHierarchy()) _list.push_back(item);
  }
}

// Returns the index in m_Items, not the item's m_ID, and -1 when nothing is selected. With several
// selected items the first in list order is used.
int32_t CScrollViewer::GetSelectedId(const std::string& _name) {
  std::vector<CScrollViewItem*> selected;
  GetSelectedItems(selected, _name);
  if (selected.empty()) return -1;
  for (size_t i = 0; i < m_Items.size(); ++i)
    if (m_Items[i].get() == selected.front()) return static_cast<int32_t>(i);
  return -1;
}

// Both name and text must match exactly here, case included, and the whole text is compared rather
// than its first line. Only the first matching item is removed.
void CScrollViewer::RemoveListViewItem(const std::string& _partName, const std::string& _text) {
  for (size_t i = 0; i < m_Items.size(); ++i) {
    CScrollViewItem* item = m_Items[i].get();
    if (!item) continue;
    for (CScrollViewItem::CDataItem& p : item->m_Items) {
      if (p.m_Type != CScrollViewItem::_Type::Font || p.m_Name != _partName || !p.m_Object) continue;
      const CBaseBitmapFont* font = p.m_Object->getComponent<CBaseBitmapFont>();
      if (!font || font->m_Settings.m_UnmodifiedText != _text) continue;
      world().destroy(item->object());
      m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(i));
      UpdateScrollViewItems();
      // Leaving at once is required: the item was destroyed and m_Items has shifted, so the loops
      // must not go on with p, item or i.
      return;
    }
  }
}

// Sends "clicked,previous", with -1 standing for no item: a first click on item 3 sends "3,-1",
// and a click on item 1 after it "1,3". m_LastClickedItem is updated after the message, so
// receivers still read the previous item there.
void CScrollViewer::SetLastClickItem(CScrollViewItem* _item) {
  const int32_t previous = m_LastClickedItem ? m_LastClickedItem->m_ID : -1;
  const int32_t id = _item ? _item->m_ID : -1;
  m_Messages.m_OnItemClicked.SendWithArguments(std::to_string(id) + "," + std::to_string(previous));
  m_LastClickedItem = _item;
}

// One drag at a time: further requests are ignored until onUpdate releases the current item. The
// item is stored before the message goes out, so a receiver that starts another drag has no
// effect.
void CScrollViewer::StartItemDrag(CScrollViewItem* _item) {
  if (m_ItemBeingDragged || !_item) return;
  m_ItemBeingDragged = _item;
  m_Messages.m_OnItemDragStart.SendWithArguments(std::to_string(_item->m_ID));
}

void CScrollViewer::onStart() {
  if (const host::SceneObject* parent = m_ParentItem.get()) m_StartPosition = parent->position();
  // Remembers the offset set in the scene as the rest position to which onFixedStep pulls the list
  // back.
  m_StoredScrollPosition = m_OffsetPosition;
  // Items written in the scene are laid out at once.
  if (!m_Items.empty()) UpdateScrollViewItems();
}

void CScrollViewer::onUpdate() {
  const CSwiper* swiper = m_Swiper.get();
  const CGame_Controller* controller = CGame_Controller::Instance();
  // The release is noticed when no touch is left but the swiper still reports a drag state.
  // Without a swiper or a controller the dragged item is not released here.
  if (swiper && m_ItemBeingDragged && swiper->m_DragState != CSwiper::_DragState::None && controller &&
      controller->TouchCount() == 0) {
    m_ItemBeingDragged = {};
    m_Messages.m_OnItemDragRelease.SendWithArguments("");
  }
  if (m_WaitingForArea) {
    host::Vec3 min{0.0f};
    host::Vec3 max{0.0f};
    // The bounds fetched here only show that the area is ready; the layout reads them again and
    // clears the waiting flag.
    if (const CSprite* area = m_DisplayArea.get(); area && area->GetWorldBounds(min, max)) UpdateScrollViewItems();
  }
  ClipToDisplay();
}

void CScrollViewer::onFixedStep() {
  // Snap back along the scroll direction once no finger is down and the
  // swiper has come to rest: past the end of the content, 0.4 of the way
  // back to it per step; before the stored position, 0.4 of the way to it.
  if (!m_SnapSettings.m_SnapBack) return;
  CSwiper* swiper = m_Swiper.get();
  const CGame_Controller* controller = CGame_Controller::Instance();
  // A missing controller counts as no finger down, so snapping still works without one.
  if (!swiper || (controller && controller->TouchCount() > 0) || swiper->m_DragState != CSwiper::_DragState::None)
    return;
  const bool vertical = m_ScrollDirection == _DIRECTION::Vertical;
  if (!vertical && m_ScrollDirection != _DIRECTION::Horizontal) return;
  host::Vec3 offset = swiper->OffsetPosition();
  // A reference into the local copy of the offset: writing o below changes the vector handed to
  // SetOffsetPosition and leaves the other axes alone.
  float& o = vertical ? offset.y : offset.x;
  const float actual = std::fabs(vertical ? m_ActualScrollArea.y : m_ActualScrollArea.x);
  const float content = std::fabs(vertical ? m_MaxScrollViewArea.y : m_MaxScrollViewArea.x);
  float& stored = vertical ? m_StoredScrollPosition.y : m_StoredScrollPosition.x;
  // A row has negative offsets, so it is handled as a distance and its sign is put back at the
  // end; a column keeps its signed value.
  const float value = vertical ? o : std::fabs(o);
  const float sign = vertical || o >= 0.0f ? 1.0f : -1.0f;
  // The end is measured with m_ActualScrollArea, not with the display bounds. With actual 300,
  // content 500 and stored 0 the bound is 200, so a column at 250 goes to 230, then 218, and so
  // on.
  const float bound = std::fabs(actual - content) + (vertical ? stored : std::fabs(stored));
  float next = value;
  if (actual < content && value > bound) {
    next = value + (bound - value) * 0.4f;
    // Each step leaves 0.6 of the distance, so the last bit is closed at once. With the default
    // 0.05, a distance of 0.08 becomes 0.048 and the list lands exactly on the bound, which ends
    // the snapping.
    if (std::fabs(next - bound) <= m_BiasCheck) next = bound;
  } else if (value < (vertical ? stored : std::fabs(stored))) {
    const float target = vertical ? stored : std::fabs(stored);
    next = value + (target - value) * 0.4f;
    if (std::fabs(next - target) <= m_BiasCheck) next = target;
  } else {
    return;
  }
  if (next == value) return;
  o = next * sign;
  swiper->SetOffsetPosition(offset);
  // The full layout runs on each step that moves the list, so m_OnItemsUpdates is also sent on
  // each of them.
  UpdateScrollViewItems();
}

void CScrollViewDemo::CScrollViewDemoContent::describe(host::RecordBuilder<CScrollViewDemoContent>& r) {
  r.name("CScrollViewDemoContent")
      .field("m_ContentName", &CScrollViewDemoContent::m_ContentName)
      .field("m_Text", &CScrollViewDemoContent::m_Text);
}

void CScrollViewDemo::describe(host::TypeBuilder<CScrollViewDemo>& t) {
  t.field("m_Enable", &CScrollViewDemo::m_Enable)
      .field("m_AddContent", &CScrollViewDemo::m_AddContent)
      .field("m_ScrollViewer", &CScrollViewDemo::m_ScrollViewer)
      .field("m_DemoContent", &CScrollViewDemo::m_DemoContent);
}

// While no viewer is linked the flag stays set and the next step tries again. Entries are skipped
// if content type 0 cannot be copied, yet the flag is still cleared. Setting m_AddContent again
// appends a second set, since nothing is removed first.
void CScrollViewDemo::onFixedStep() {
  if (!m_Enable || !m_AddContent) return;
  CScrollViewer* viewer = m_ScrollViewer.get();
  if (!viewer) return;
  viewer->StartToAddContent();
  for (const CScrollViewDemoContent& entry : m_DemoContent)
    if (CScrollViewItem* item = viewer->AddContentItem(0))
      viewer->ModifyScrollViewText(item, entry.m_ContentName, entry.m_Text);
  // One layout after the loop is enough, as the additions do not place anything themselves.
  viewer->UpdateScrollViewItems();
  m_AddContent = false;
}

}  // namespace UI
