/*
 * Dresses a ball for a number by giving its separate sprites their images and depths. The text
 * form of UpdateValue parses and hands over to the numeric one, which clamps once and uses that
 * same number for the stored value, both images and the depth, so they can't disagree.
 */
#include "tools/CBall.h"

#include <algorithm>
#include <array>

#include "host/text.h"
#include "widgets/WidgetSupport.h"

void CBall::describe(host::TypeBuilder<CBall>& t) {
  // UpdateValue is overloaded, so the cast has to pick the text form for messages.
  t.field("m_Background", &CBall::m_Background)
      .field("m_Number", &CBall::m_Number)
      .field("m_Shine", &CBall::m_Shine)
      .field("m_Value", &CBall::m_Value)
      .op("UpdateValue", static_cast<void (CBall::*)(std::string)>(&CBall::UpdateValue));
}

const std::string& CBall::BackgroundImage(int32_t _value) {
  // Eleven entries because 100 / 10 gives index 10; 37 gives 3, green. Being static, the list
  // outlives the returned reference.
  static const std::array<std::string, 11> kImages{
      "balls/ball_white.png",  "balls/ball_aqua.png",  "balls/ball_purple.png", "balls/ball_green.png",
      "balls/ball_yellow.png", "balls/ball_blue.png",  "balls/ball_red.png",    "balls/ball_orange.png",
      "balls/ball_grey.png",   "balls/ball_black.png", "balls/ball_red.png"};
  return kImages[static_cast<size_t>(std::clamp(_value, 0, 100) / 10)];
}

std::string CBall::NumberImage(int32_t _value) {
  return "balls/" + std::to_string(std::clamp(_value, 0, 100)) + ".png";
}

void CBall::UpdateValue(int32_t _value) {
  const int32_t n = std::clamp(_value, 0, 100);
  m_Value = n;
  // Ball 37 lies at -3.7, its number at -3.74 and its shine at -3.78, all still behind ball 38 at
  // -3.8.
  const float depth = static_cast<float>(n) * kDepthPerNumber;
  if (CSprite* background = m_Background.get()) {
    background->m_ZOrder = depth;
    background->UpdateResource(BackgroundImage(n));
  } else {
    // A missing sprite is reported, and the remaining ones are still updated.
    widgets::LogProblem(*this, "[ Missing Ball Background ] m_Background is none");
  }
  if (CSprite* number = m_Number.get()) {
    number->m_ZOrder = depth + kNumberDepth;
    number->UpdateResource(NumberImage(n));
  } else {
    widgets::LogProblem(*this, "[ Missing Ball Number ] m_Number is none");
  }
  // The shine keeps its image; its depth moves with the ball's, so it is
  // rebuilt at once rather than waiting for a resource change.
  if (CSprite* shine = m_Shine.get()) {
    shine->m_ZOrder = depth + kShineDepth;
    shine->Generate();
  }
}

void CBall::UpdateValue(std::string _arguments) { UpdateValue(host::toInt32(_arguments)); }
