/*
 * Lays result entries end to end under one parent and moves the swiper as the strip grows. The x
 * that LayOutEntry returns is the _offset for the next entry, and the _size it writes is what
 * ScrollToEntry takes, so layout comes before scrolling. Clear empties the strip and ends in
 * PlaceAtStart, which also takes back the swipe limit that ScrollToEntry moved.
 */
#include "tools/HistoryStrip.h"

#include "graphics/CSprite.h"

namespace history_strip {

float LayOutEntry(host::Component& _entry, const EntryParts& _parts, std::span<const std::string> _images,
                  int32_t _value, float _offset, host::SceneObject* _parent, float& _size, const Words& _words) {
  // Also the running x while the parts are placed, so it must start at 0 whatever the caller
  // passed in.
  _size = 0.0f;
  host::SceneObject& entry = _entry.object();
  // The local place under the strip is what counts, wherever the copy was made.
  entry.setParent(_parent, false);
  entry.setLocalPosition({_offset, 0.0f, 0.0f});
  entry.setActive(true);

  host::SceneObject* itemTemplate = _parts.itemTemplate.get();
  if (!itemTemplate && !_images.empty())
    widgets::LogProblem(_entry, std::string("[ Missing ") + _words.itemTitle + " Template ] " +
                                    _words.itemTemplateField + " is none; the entry shows no " + _words.items);
  for (size_t k = 0; k < _images.size(); ++k) {
    // The width is kept without a template too, so the value and the
    // separator still line up with the strip.
    if (itemTemplate) {
      host::SceneObject& item = _entry.world().instantiate(*itemTemplate, &entry);
      item.setLocalPosition({static_cast<float>(k) * kItemWidth, 0.0f, -5.0f});
      item.setActive(true);
      if (CSprite* sprite = item.getComponent<CSprite>()) sprite->UpdateResource(_images[k]);
      else
        widgets::LogProblem(_entry, std::string("[ Missing Sprite ] the ") + _words.item + " template " +
                                        itemTemplate->path() + " has no CSprite");
    }
    _size += kItemWidth;
  }

  if (CBaseBitmapFont* value = _parts.value.get()) {
    // _size is now one item width past the last item's x. Two items give 400: the value sits at
    // 384, the separator at 472, and the entry ends up 608 wide.
    value->object().setLocalPosition({_size - 16.0f, -70.0f, -5.0f});
    value->SetText(std::to_string(_value));
  } else {
    widgets::LogProblem(_entry,
                        std::string("[ Missing Value Label ] m_Value is none; the entry shows no ") + _words.valueName);
  }
  if (host::SceneObject* separator = _parts.separator.get()) separator->setLocalPosition({_size + 72.0f, 0.0f, -5.0f});
  else widgets::LogProblem(_entry, "[ Missing Separator ] m_Seperator is none");

  _size += kTrailingWidth;
  return _offset + _size;
}

void ScrollToEntry(host::Component& _tool, const host::SceneObject& _entry, float _size, CSwiper* _swiper) {
  // Reads the local x that LayOutEntry set. An entry at 1824 of width 608 gives 2212, so the
  // swiper goes to -1212; one at 1216 gives 1604 and leaves the strip still.
  const float x = _entry.localPosition().x + _size - kEntryTail;
  if (x < kScrollThreshold) return;
  if (!_swiper) {
    widgets::LogProblem(_tool, "[ Missing Swiper ] m_Swiper is none; the strip is not scrolled to the new entry");
    return;
  }
  // The newest entry comes into view, and the user can swipe no further left than it.
  const host::Vec3 position{kScrollView - x, 0.0f, 0.0f};
  _swiper->m_MinPosition = position;
  _swiper->SetOffsetPosition(position);
}

void Clear(host::Component& _tool, host::SceneObject* _parent, CSwiper* _swiper) {
  if (_parent) {
    // Counting down keeps the indices still to visit valid even if a destroyed child leaves the
    // list at once.
    for (size_t i = _parent->childCount(); i > 0; --i)
      if (host::SceneObject* child = _parent->child(i - 1)) _tool.world().destroy(*child);
  } else {
    widgets::LogProblem(_tool, "[ Missing Strip ] m_SwipeObjectParent is none");
  }
  PlaceAtStart(_tool, _parent, _swiper, true);
}

void PlaceAtStart(host::Component& _tool, host::SceneObject* _parent, CSwiper* _swiper, bool _logMissing) {
  const host::Vec3 start{kStripStart, 0.0f, 0.0f};
  if (_swiper) {
    _swiper->m_MinPosition = start;
    _swiper->SetOffsetPosition(start);
  } else if (_logMissing) {
    widgets::LogProblem(_tool, "[ Missing Swiper ] m_Swiper is none");
  }
  // The parent is placed directly too, so the strip returns to its start even without a swiper.
  if (_parent) _parent->setLocalPosition(start);
}

}  // namespace history_strip
