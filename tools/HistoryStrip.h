#pragma once
// The history strip that the dice and cards tools share: earlier results
// laid out left to right under a parent that a swiper moves.
//
// An entry is a copy of an object template carrying the tool's entry
// component (CRollDicePrefab, CDrawnCardsPrefab). It holds one small item
// per die or card, 200 apart, the result's value under the last item and a
// separator after it, so an entry of n items is 200 n + 208 wide and entries
// follow each other without gaps. When a new entry ends (less a tail of 220)
// at 2000 or beyond, the strip scrolls so that it is in view and the user can
// swipe no further left than it. An empty strip rests at -1000, swiper and
// parent alike.
//
// The names in Words only make the log lines speak of the tool's own fields
// and things ("die", "m_DicePrefab"); the layout is the same for every tool.

#include <cstdint>
#include <span>
#include <string>

#include "graphics/CBaseBitmapFont.h"
#include "host/ref.h"
#include "host/scene.h"
#include "widgets/CSwiper.h"
#include "widgets/WidgetSupport.h"

namespace history_strip {

// Widths and places in the strip's local units.
inline constexpr float kItemWidth = 200.0f;
inline constexpr float kTrailingWidth = 208.0f;  // the value and the separator after the items
inline constexpr float kStripStart = -1000.0f;
inline constexpr float kEntryTail = 220.0f;         // taken from an entry's end when judging whether to scroll
inline constexpr float kScrollThreshold = 2000.0f;  // an entry ending (less the tail) before this needs no scroll
inline constexpr float kScrollView = 1000.0f;

struct Words {
  const char* item;                // "die"
  const char* itemTitle;           // "Die", in log labels
  const char* items;               // "dice"
  const char* valueName;           // "sum": what m_Value shows
  const char* itemTemplateField;   // "m_DicePrefab"
  const char* entryTemplateField;  // "m_DrawnDicePrefab"
  const char* entryType;           // "CRollDicePrefab"
  const char* result;              // "roll": what an entry records
};

// ---- in an entry component -------------------------------------------------

// What an entry is made of: the fields of the entry component.
struct EntryParts {
  const host::ObjectRef& itemTemplate;  // one small item; carries a CSprite
  const host::Ref<CBaseBitmapFont>& value;
  const host::ObjectRef& separator;
};

// Lays out the entry `_entry` (its object) at local x `_offset` under
// `_parent` and activates it: one item per image, then the value and the
// separator. Sets `_size` to the entry's width and returns the x at which the
// next entry starts. A missing part is logged and left out; the width is kept
// either way, so the strip still lines up.
float LayOutEntry(host::Component& _entry, const EntryParts& _parts, std::span<const std::string> _images,
                  int32_t _value, float _offset, host::SceneObject* _parent, float& _size, const Words& _words);

// ---- in the tool -------------------------------------------------------------

// Copies the entry template under the strip and returns its entry component,
// or null (logged, and no copy left behind) when a reference is missing or
// the template carries no Entry.
template <class Entry>
Entry* CopyEntry(host::Component& _tool, const host::ObjectRef& _entryTemplate, const host::ObjectRef& _parent,
                 const Words& _words);

// After an entry of width `_size` was laid out: scrolls the strip to it when
// it ends past view.
void ScrollToEntry(host::Component& _tool, const host::SceneObject& _entry, float _size, CSwiper* _swiper);

// Destroys every entry (last first) and puts the strip at its start.
void Clear(host::Component& _tool, host::SceneObject* _parent, CSwiper* _swiper);

// The strip and its swiper at the start of the strip; `_logMissing` logs a
// missing swiper.
void PlaceAtStart(host::Component& _tool, host::SceneObject* _parent, CSwiper* _swiper, bool _logMissing);

// ---- template ----------------------------------------------------------------

template <class Entry>
Entry* CopyEntry(host::Component& _tool, const host::ObjectRef& _entryTemplate, const host::ObjectRef& _parent,
                 const Words& _words) {
  host::SceneObject* entryTemplate = _entryTemplate.get();
  host::SceneObject* parent = _parent.get();
  if (!entryTemplate || !parent) {
    widgets::LogProblem(_tool, std::string("[ Missing History Reference ] ") +
                                   (!entryTemplate ? _words.entryTemplateField : "m_SwipeObjectParent") +
                                   " is none; the previous " + _words.result + " is not added to the strip");
    return nullptr;
  }
  host::SceneObject& copy = _tool.world().instantiate(*entryTemplate, parent);
  Entry* entry = copy.getComponent<Entry>();
  if (!entry) {
    widgets::LogProblem(_tool, "[ Missing Entry Component ] the template " + entryTemplate->path() + " has no " +
                                   _words.entryType + "; the previous " + _words.result + " is not added to the strip");
    _tool.world().destroy(copy);
  }
  return entry;
}

}  // namespace history_strip
