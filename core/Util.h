#pragma once
// Shared helpers of the system: random seeding, shuffling, parsing of
// comma-separated message arguments, the click hit test, curve length, child
// collection, enumeration parsing, the image trim scan, logging, and the
// sending of message lists and rule lists.
//
// Parsing is checked: a text that is no number throws host::ParseError,
// which the message boundary logs before ending the operation.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ComponentMessenger.h"
#include "core/Logging.h"
#include "host/curve.h"
#include "host/random.h"
#include "host/scene.h"
#include "host/text.h"

class CGraphicInfo;

class Util {
 public:
  // The state of the process generator right after seeding.
  static uint64_t m_OriginalRandomState;

  // ---- random ----
  static void BuildRandomSeed();
  static int32_t RandomRange(int32_t _min, int32_t _max);

  // In-place shuffle by `_amount` swaps of two distinct positions; at most one
  // swap when `_amount` <= 0.
  template <class T>
  static std::vector<T>& ShuffleList(std::vector<T>& _list, int32_t _amount) {
    if (_list.size() <= 1) return _list;
    host::Rng rng(host::Random::deriveSeed());
    const int32_t count = static_cast<int32_t>(_list.size());
    do {
      const int32_t i = rng.range(0, count);
      const int32_t j = rng.range(0, count);
      if (i != j) {
        std::swap(_list[static_cast<size_t>(i)], _list[static_cast<size_t>(j)]);
        --_amount;
      }
    } while (_amount > 0);
    return _list;
  }

  // ---- parsing ----
  static bool ParseBool(const std::string& _text);
  static host::Vec2 Parse2(const std::string& _text);
  static host::Vec3 Parse3(const std::string& _text);
  static host::Vec4 Parse4(const std::string& _text);
  static int32_t BoolToInt(bool _value) { return _value ? 1 : 0; }

  template <host::NamedEnum T>
  static T CheckAndReturnEnum(const std::string& _value) {
    if (auto v = host::enumFromName<T>(_value)) return *v;
    throw host::ParseError("\"" + _value + "\" is not a member of the enumeration");
  }

  // ---- logging ----
  static void Log(const void* _object, const std::string& _text, host::SceneObject* _clickObject,
                  Logging::_LogType _type);

  // ---- scene ----
  static bool IsClickWithinArea(const host::Vec3& _worldpoint, host::SceneObject* _object);

  template <class T>
  static std::vector<host::SceneObject*> GetAllChildren(host::SceneObject* _object) {
    std::vector<host::SceneObject*> out;
    if (!_object) return out;
    for (size_t i = 0; i < _object->childCount(); ++i) {
      host::SceneObject* c = _object->child(i);
      if (!c || !c->getComponent<T>()) continue;
      out.push_back(c);
      auto sub = GetAllChildren<T>(c);
      out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
  }
  static std::vector<host::SceneObject*> GetAllObjectsInScene(bool _bOnlyRoot);
  static void ResetScale(host::SceneObject* _parent, bool _recursive);
  static float GetMaxTime(const host::Curve& _curve);
  static void ScanForTrimValues(CGraphicInfo& _graphic);

  // ---- message lists and rules ----
  static void ProcessMessages(MessageList& _messages, host::Component* _sentComponent);
  static void ProcessMessages(MessageList& _messages, const std::string& _arguments);
  static void ProcessMessages(host::Component* _component, MessageList& _messages);
  // Sends the record at _index of _list (MessageData::Send) without copying
  // it; a receiver may change the list meanwhile.
  static void SendRecord(MessageList& _list, size_t _index, host::Component* _component,
                         host::SceneObject* _targetObject);
  static bool CheckIfWeCanPassRules(MessageData& _messageData);
  // A rule list passes when empty or when no enabled rule with a target refuses.
  static bool CheckRules(MessageList& _rules, host::SceneObject* _askingObject = nullptr);
  static void UpdateInspectorMessages(MessageList&) {}
};
