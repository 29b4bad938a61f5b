#pragma once
// The traditional bingo calls for the numbers 1 to 90: for each number how
// it is spoken ("Number 7", "1 and 2 ( 12 )") and, for most, a nickname or
// two. GetMessageFromValue gives one caller's line for a number, picking at
// random (the process generator) when the number has several. The table is
// built in code each time the component is enabled. The lines are English
// sayings: they are shown in English only.

#include <cstdint>
#include <string>
#include <vector>

#include "host/registry.h"
#include "host/scene.h"

class CBingoLingo : public host::Component {
  HOST_COMPONENT(CBingoLingo, host::Component)

 public:
  static void describe(host::TypeBuilder<CBingoLingo>& t);

  struct CData {
    int32_t m_Value = -1;
    std::string m_SpeechText;  // how the number is spoken
    std::string m_Text;        // the call; empty for a number without a nickname

    CData() = default;
    CData(int32_t _value, std::string _speech, std::string _text)
        : m_Value(_value), m_SpeechText(std::move(_speech)), m_Text(std::move(_text)) {}
    static void describe(host::RecordBuilder<CData>& _record);
  };

  // ---- state (built) ----
  int32_t m_BingoNumberMessages = 0;  // rows after building
  std::string m_NumbersMissing;       // numbers 1-90 without a row, comma-separated; empty when all are covered
  std::vector<CData> m_Messages;      // the rows in build order (ascending number)

  // ---- operations ----
  void Build();
  // "[ spoken ] call" for one row of the number; the empty text for a number without a row.
  std::string GetMessageFromValue(int32_t _value) const;
  bool NumberExists(int32_t _value) const;

  void onEnable() override { Build(); }
};
