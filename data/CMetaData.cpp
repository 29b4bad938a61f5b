/*
 * Loads a declared set of keys from the preference store once, then reads and changes that store
 * on request. The first fixed step runs the load: each saved entry is read or created, logged if
 * asked and zeroed if marked, then the store is saved and the entries are refreshed from it before
 * the listeners are told. The store holds the truth; an entry's m_Value is a copy that plain
 * writes such as SetKeyValue leave untouched until the next reload. Key operations that arrive by
 * message take one comma-separated string and save at once when they change something.
 */
#include "data/CMetaData.h"

#include <limits>
#include <stdexcept>

#include "core/Util.h"
#include "data/StoredValues.h"
#include "host/device.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/text.h"

namespace {

host::Preferences& Store() { return host::Preferences::shared(); }

bool IsPrivateKey(const std::string& _label) { return _label == CMetaData::kPlayerIdKey; }

// The fields of a message argument; the key (field 0) must not be empty.
std::vector<std::string> KeyArguments(const std::string& _arguments, size_t _needed, const char* _operation) {
  // Every comma splits, so a value cannot contain one: "name,a,b" passes the check below, and
  // callers use only "name" and "a".
  std::vector<std::string> fields = host::split(_arguments, ',');
  // The size is tested first, so fields[0] is read only when it exists; this relies on _needed
  // being at least 1.
  if (fields.size() < _needed || fields[0].empty()) {
    throw std::invalid_argument(std::string(_operation) + " needs \"" + (_needed > 1 ? "key,value" : "key") +
                                "\", got \"" + _arguments + "\"");
  }
  return fields;
}

// Zero written in the type the key already has, so a reader that asks for an
// integer still finds one.
void WriteZero(host::Preferences& _prefs, const std::string& _label) {
  // An int 12 becomes the int 0 and a text "12" becomes the text "0". An absent key holds no
  // integer, so it is created as text.
  if (StoredValues::HoldsInteger(_prefs, _label)) {
    _prefs.setInt(_label, 0);
  } else {
    _prefs.setString(_label, "0");
  }
}

// The integer of an _Int entry's text; a text that is no integer counts as 0
// with a log line, so one damaged key cannot stop the loading of the others.
int32_t IntegerOrZero(const std::string& _label, const std::string& _text, const char* _what) {
  if (auto v = host::parseInt32(_text)) return *v;
  // The player id is masked here whatever m_LogPrivateData says; that setting affects only the
  // load log.
  host::logWarning("[ SavedSettings: " + std::string(_what) + " of " + _label + " is no integer (\"" +
                   (IsPrivateKey(_label) ? std::string("...") : _text) + "\"); read as 0 ]");
  return 0;
}

}  // namespace

void CMetaData::CUserData::describe(host::RecordBuilder<CUserData>& _record) {
  _record.name("CUserData")
      .field("m_Type", &CUserData::m_Type)
      .field("m_ValueLabel", &CUserData::m_ValueLabel)
      .field("m_Value", &CUserData::m_Value)
      .field("m_ResetOnLoad", &CUserData::m_ResetOnLoad)
      .field("m_IsSavedSetting", &CUserData::m_IsSavedSetting);
}

void CMetaData::CGroup::describe(host::RecordBuilder<CGroup>& _record) {
  _record.name("CGroup").field("m_Name", &CGroup::m_Name).field("m_Data", &CGroup::m_Data);
}

// IncrementKey is registered through IncrementKeyMessage, which drops the returned count, so this
// target returns nothing like the others.
void CMetaData::describe(host::TypeBuilder<CMetaData>& t) {
  t.field("m_LogDataOnLoad", &CMetaData::m_LogDataOnLoad)
      .field("m_LogPrivateData", &CMetaData::m_LogPrivateData)
      .field("m_Groups", &CMetaData::m_Groups)
      .field("m_OnDataLoadedMessages", &CMetaData::m_OnDataLoadedMessages)
      .field("m_IsDataLoaded", &CMetaData::m_IsDataLoaded)
      .field("m_GUID", &CMetaData::m_GUID)
      .op("CreateKey", &CMetaData::CreateKey)
      .op("SetKeyValueViaInspector", &CMetaData::SetKeyValueViaInspector)
      .op("IncrementKey", &CMetaData::IncrementKeyMessage)
      .op("ClearKey", &CMetaData::ClearKey)
      .op("SaveOverride", &CMetaData::SaveOverride)
      .op("Destroy", &CMetaData::Destroy)
      .op("UpdateData", &CMetaData::UpdateData);
}

// ---- loading ------------------------------------------------------------------

void CMetaData::onFixedStep() {
  if (!m_IsDataLoaded) LoadData();
}

void CMetaData::LoadData() {
  m_GUID = "0x0";
  try {
    bool declared = false;
    for (const CGroup& group : m_Groups)
      for (const CUserData& entry : group.m_Data) declared = declared || entry.m_ValueLabel == kPlayerIdKey;
    // The player entry joins the first group before the loading pass, so it is handled like a
    // declared one: a stored id wins, and the value built here is written only when the key is
    // absent. Without groups there is nowhere to put it and no id is made.
    if (!m_Groups.empty() && !declared) {
      CUserData player;
      player.m_Type = _Type::_String;
      player.m_ValueLabel = kPlayerIdKey;
      player.m_Value = "Player_" + host::deviceId().substr(0, 6);
      m_Groups[0].m_Data.push_back(player);
    }

    for (CGroup& group : m_Groups)
      for (CUserData& entry : group.m_Data) {
        if (!entry.m_IsSavedSetting) continue;
        // The inner try confines a failure to its own entry; the outer one catches what fails
        // around the loop, such as the save.
        try {
          LoadEntry(entry);
        } catch (const std::exception& e) {
          host::logError("[ SavedSettings: could not load " + entry.m_ValueLabel + ": " + e.what() + " ]");
        }
      }
    // This must follow the whole pass: resets write only to the store, and the reload is what
    // turns the m_Value of a reset entry into "0".
    SaveAndReload();
  } catch (const std::exception& e) {
    // Without a store nothing can be read, but those waiting must not wait forever.
    host::logError(std::string("[ SavedSettings: could not load the stored keys: ") + e.what() + " ]");
  }
  // Raised before the messages go out, so a listener that asks IsDataLoaded gets true. It is also
  // raised after a failed load, which keeps onFixedStep from trying again each step.
  m_IsDataLoaded = true;
  Util::ProcessMessages(m_OnDataLoadedMessages, this);
}

void CMetaData::LoadEntry(CUserData& _entry) {
  host::Preferences& prefs = Store();
  const std::string& label = _entry.m_ValueLabel;
  // Remembered before the key may be created below, because the log line words the two cases
  // differently.
  const bool existed = prefs.hasKey(label);
  if (existed) {
    switch (_entry.m_Type) {
      case _Type::_Int: {
        // A text "42" under an _Int entry still gives 42. A text such as "abc" gives "0" in the
        // entry with a warning, while the stored text stays as it is.
        const auto v = StoredValues::ReadInteger(prefs, label);
        _entry.m_Value = std::to_string(
            v ? *v : IntegerOrZero(label, StoredValues::ReadText(prefs, label).value_or(""), "the stored value"));
        break;
      }
      case _Type::_String: _entry.m_Value = StoredValues::ReadText(prefs, label).value_or(""); break;
      case _Type::_Date: break;
    }
  } else {
    // A missing key takes the entry's default in its declared type, so an _Int default "5" is
    // stored as the int 5. A date is not created here; once something else writes it,
    // ReloadEntries picks it up as text.
    switch (_entry.m_Type) {
      case _Type::_String: prefs.setString(label, _entry.m_Value); break;
      case _Type::_Int: prefs.setInt(label, IntegerOrZero(label, _entry.m_Value, "the default")); break;
      case _Type::_Date: break;
    }
  }

  if (m_LogDataOnLoad) {
    const std::string shown = IsPrivateKey(label) && !m_LogPrivateData ? std::string("(private)") : _entry.m_Value;
    const std::string opening = existed ? "[ SavedSettings: " : "[ SavedSettings: Create Key ";
    Util::Log(this, opening + label + " - " + shown + " ]", nullptr, Logging::_LogType::General);
  }
  // Comes after the log, which therefore shows the value from before the reset.
  if (_entry.m_ResetOnLoad) WriteZero(prefs, label);
}

// If the save throws, the reload is skipped and the entries keep their earlier values.
void CMetaData::SaveAndReload() {
  Store().save();
  ReloadEntries();
}

void CMetaData::ReloadEntries() {
  const host::Preferences& prefs = Store();
  for (CGroup& group : m_Groups)
    for (CUserData& entry : group.m_Data) {
      // An entry whose key is absent (a date not yet written, or one not
      // backed by the store) keeps its value instead of becoming empty.
      if (!entry.m_IsSavedSetting || !prefs.hasKey(entry.m_ValueLabel)) continue;
      if (entry.m_Type == _Type::_Int) {
        // Unlike LoadEntry, this reads a non-integer as 0 without a warning, so repeated reloads
        // do not repeat the log line.
        entry.m_Value = std::to_string(StoredValues::ReadInteger(prefs, entry.m_ValueLabel).value_or(0));
      } else {
        entry.m_Value = StoredValues::ReadText(prefs, entry.m_ValueLabel).value_or("");
      }
    }
}

// ---- key operations ---------------------------------------------------------

CMetaData::CGroup* CMetaData::FindGroup(const std::string& _groupName) {
  // The first group of that name wins. The pointer refers into m_Groups and is good only until
  // that vector changes.
  for (CGroup& group : m_Groups)
    if (group.m_Name == _groupName) return &group;
  return nullptr;
}

void CMetaData::AddData(const std::string& _groupName, const std::string& _name, const std::string& _defaultvalue) {
  CGroup* group = FindGroup(_groupName);
  if (!group) return;
  host::Preferences& prefs = Store();
  CUserData entry;
  entry.m_ValueLabel = _name;
  // A stored value takes precedence over the default, and then nothing is written or saved. The
  // new entry keeps the default type _String, so later reloads read it as text even if the store
  // holds an integer.
  if (auto text = StoredValues::ReadText(prefs, _name)) {
    entry.m_Value = *text;
    group->m_Data.push_back(entry);
    return;
  }
  entry.m_Value = _defaultvalue;
  group->m_Data.push_back(entry);
  prefs.setString(_name, _defaultvalue);
  SaveAndReload();
}

void CMetaData::GetData(const std::string& _groupName, const std::string& _name) {
  CGroup* group = FindGroup(_groupName);
  if (!group) return;
  CUserData entry;
  entry.m_ValueLabel = _name;
  // An absent key still adds an entry, with an empty value, and the store is not touched.
  entry.m_Value = GetKeyValue(_name);
  group->m_Data.push_back(entry);
}

std::string CMetaData::GetKeyValue(const std::string& _label) const {
  return StoredValues::ReadText(Store(), _label).value_or("");
}

int32_t CMetaData::GetKeyValueInt(const std::string& _label) const {
  const host::Preferences& prefs = Store();
  if (!prefs.hasKey(_label)) return 0;
  if (auto v = StoredValues::ReadInteger(prefs, _label)) return *v;
  return IntegerOrZero(_label, StoredValues::ReadText(prefs, _label).value_or(""), "the stored value");
}

// Neither this nor SetKeyValueInt saves or refreshes the entries; SaveOverride does both.
void CMetaData::SetKeyValue(const std::string& _label, const std::string& _value) { Store().setString(_label, _value); }

void CMetaData::SetKeyValueInt(const std::string& _label, int32_t _value) { Store().setInt(_label, _value); }

bool CMetaData::KeyExists(const std::string& _label) const { return Store().hasKey(_label); }

void CMetaData::Delete(const std::string& _label) { Store().deleteKey(_label); }

void CMetaData::Delete() {
  // The reload runs while the keys still exist, so the entries keep their last values after the
  // store is emptied.
  SaveAndReload();
  Store().deleteAll();
}

void CMetaData::SaveOverride() { SaveAndReload(); }

void CMetaData::Destroy() { SaveAndReload(); }

void CMetaData::UpdateData() {
  // Integers as integers; a text entry keeps its text rather than turning
  // into the "0" an integer read of it would give.
  ReloadEntries();
}

void CMetaData::CreateKey(std::string _arguments) {
  const auto fields = KeyArguments(_arguments, 2, "CreateKey");
  host::Preferences& prefs = Store();
  // Creates only: an existing value is never overwritten. SetKeyValueViaInspector is the
  // counterpart that changes only existing keys.
  if (prefs.hasKey(fields[0])) return;
  prefs.setString(fields[0], fields[1]);
  prefs.save();
}

void CMetaData::SetKeyValueViaInspector(std::string _arguments) {
  const auto fields = KeyArguments(_arguments, 2, "SetKeyValueViaInspector");
  host::Preferences& prefs = Store();
  if (!prefs.hasKey(fields[0])) return;
  prefs.setString(fields[0], fields[1]);
  prefs.save();
}

int32_t CMetaData::IncrementKey(std::string _arguments) {
  const std::string key = KeyArguments(_arguments, 1, "IncrementKey")[0];
  host::Preferences& prefs = Store();
  if (!prefs.hasKey(key)) {
    prefs.setString(key, "1");
    prefs.save();
    return 0;
  }
  int32_t value = 0;
  // A text "7" counts as 7 and is written back as "8"; a text "abc" counts from 0 and becomes "1".
  if (auto v = StoredValues::ReadInteger(prefs, key)) {
    value = *v;
  } else {
    host::logWarning("[ SavedSettings: " + key + " holds no integer; counting from 0 ]");
  }
  // Adding 1 to the largest int32_t would be signed overflow, which is undefined, so the count
  // stops there.
  if (value == std::numeric_limits<int32_t>::max()) {
    host::logWarning("[ SavedSettings: " + key + " is at its largest value and stays there ]");
  } else {
    ++value;
  }
  // Writing back in the type found keeps int keys as ints; a float 2.0 reads as 2 and is stored as
  // the text "3".
  if (StoredValues::HoldsInteger(prefs, key)) {
    prefs.setInt(key, value);
  } else {
    prefs.setString(key, std::to_string(value));
  }
  prefs.save();
  return value;
}

void CMetaData::ClearKey(std::string _arguments) {
  const std::string key = KeyArguments(_arguments, 1, "ClearKey")[0];
  host::Preferences& prefs = Store();
  if (!prefs.hasKey(key)) return;
  WriteZero(prefs, key);
  prefs.save();
}
