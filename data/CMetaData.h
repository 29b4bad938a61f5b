#pragma once
// The key store: a typed layer over the preference store. Its settings
// declare groups of known keys with a type and a default; at its first fixed
// step it creates the keys that are missing, reads those that exist, resets
// the ones marked for it, and raises IsDataLoaded, which the services that
// read stored keys wait for. It also offers plain key operations to code and
// to message lists.
//
// Every value is read whatever type the store holds it as (data/StoredValues.h):
// a key written as text by one operation and as an integer by another reads
// the same either way.
//
// Privacy: the "playerId" key is made from the per-device identifier, so its
// value is left out of the load log unless m_LogPrivateData is set as well.

#include <cstdint>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "core/ComponentMessenger.h"
#include "host/registry.h"

class CMetaData : public CSingleton<CMetaData> {
  HOST_COMPONENT(CMetaData, CSingleton<CMetaData>)

 public:
  static void describe(host::TypeBuilder<CMetaData>& t);

  enum class _Type : int32_t { _String = 0, _Int = 1, _Date = 2 };

  // One declared key.
  struct CUserData {
    _Type m_Type = _Type::_String;
    std::string m_ValueLabel;  // the preference key
    std::string m_Value;       // the default, then the current value as text
    bool m_ResetOnLoad = false;
    bool m_IsSavedSetting = true;  // backed by the preference store
    static void describe(host::RecordBuilder<CUserData>& _record);
  };

  struct CGroup {
    std::string m_Name;
    std::vector<CUserData> m_Data;
    static void describe(host::RecordBuilder<CGroup>& _record);
  };

  static constexpr const char* kPlayerIdKey = "playerId";

  // ---- settings ----
  bool m_LogDataOnLoad = false;
  // With m_LogDataOnLoad, also log the values of private keys ("playerId").
  bool m_LogPrivateData = false;
  std::vector<CGroup> m_Groups;
  MessageList m_OnDataLoadedMessages;

  // ---- state ----
  bool m_IsDataLoaded = false;
  std::string m_GUID;

  bool IsDataLoaded() const { return m_IsDataLoaded; }
  const std::string& GUID() const { return m_GUID; }

  // ---- key operations ----
  // In a declared group (exact name); an undeclared group does nothing.
  void AddData(const std::string& _groupName, const std::string& _name, const std::string& _defaultvalue);
  void GetData(const std::string& _groupName, const std::string& _name);

  // The key's text; "" when absent.
  std::string GetKeyValue(const std::string& _label) const;
  // The key's integer; 0 when absent or no integer (logged).
  int32_t GetKeyValueInt(const std::string& _label) const;
  void SetKeyValue(const std::string& _label, const std::string& _value);
  void SetKeyValueInt(const std::string& _label, int32_t _value);
  bool KeyExists(const std::string& _label) const;
  void Delete(const std::string& _label);
  // Saves, reloads the entries, then deletes every key of the store (in
  // memory: the next save writes the empty store).
  void Delete();
  void SaveOverride();
  void Destroy();
  void UpdateData();

  // ---- named-message targets: "key" or "key,value" ----
  void CreateKey(std::string _arguments);
  void SetKeyValueViaInspector(std::string _arguments);
  int32_t IncrementKey(std::string _arguments);
  void ClearKey(std::string _arguments);

  // Lookup of a declared group by exact name; none when undeclared.
  CGroup* FindGroup(const std::string& _groupName);

  void onFixedStep() override;

 private:
  void LoadData();
  void LoadEntry(CUserData& _entry);
  void SaveAndReload();
  void ReloadEntries();
  void IncrementKeyMessage(std::string _arguments) { (void)IncrementKey(std::move(_arguments)); }
};

template <>
struct host::EnumNames<CMetaData::_Type> {
  using E = CMetaData::_Type;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{
      {{"_String", E::_String}, {"_Int", E::_Int}, {"_Date", E::_Date}}};
};
