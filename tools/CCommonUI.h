#pragma once
// The common frame around every tool: the header with the tool's name, the
// one-line description under it, and the fade that shows and hides them
// (with the back and settings controls, which are authored in the frame).

#include "animation/CLegacyArrayFade.h"
#include "graphics/CBaseBitmapFont.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CCommonUI : public host::Component {
  HOST_COMPONENT(CCommonUI, host::Component)

 public:
  static void describe(host::TypeBuilder<CCommonUI>& t);

  host::Ref<CBaseBitmapFont> m_Header;
  host::Ref<CBaseBitmapFont> m_Description;
  host::Ref<CLegacyArrayFade> m_FadeComp;
};
