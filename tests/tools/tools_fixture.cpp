/*
 * Builds what the tool tests are laid out from: atlas and scene text as strings, and live objects
 * in the fixture's world. The text builders only return strings; a control described by one comes
 * to exist when LoadToolScene loads it, and atlas text reaches the world through AddAtlas. SetUp
 * has to run before the rest, because it makes the recorder that Note addresses and, through the
 * base fixture, the Game. LoadToolScene also fills toolObject, which the header's Part depends on.
 */
#include "tools_fixture.h"

#include <stdexcept>

#include "graphics/CAtlasManager.h"
#include "host/scene_file.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"

namespace tools_test {

// The trim box equals the full size and the trim amounts are zero, which is what makes an image
// untrimmed. A second image {"bar.png", 600, 20} gets id 1 with size and trim "600,20". An empty
// list gives a sheet without images.
std::string AtlasText(const std::vector<AtlasImage>& _images) {
  std::string images;
  int id = 0;
  for (const AtlasImage& image : _images) {
    const std::string size = std::to_string(image.width) + "," + std::to_string(image.height);
    images += "<Image id=\"" + std::to_string(id++) + "\" size=\"" + size + "\" trim=\"" + size +
              "\" trimAmounts=\"0,0,0,0\" rotated=\"0\" position=\"0,0\" file=\"" + image.file +
              "\" pivot=\"0.5,0.5\" border=\"0\" uv=\"0,0,1,1\"/>";
  }
  return "<Settings><Sheets count=\"1\"><Sheet index=\"0\" texture=\"\">" + images + "</Sheet></Sheets></Settings>";
}

// _name serves twice, as the object's name and inside the label's path, so the two cannot drift
// apart. Both arguments go into the JSON unescaped and must hold no quotes or backslashes.
std::string NumberBoxObject(const char* _name, const char* _text) {
  return std::string(R"({ "name": ")") + _name + R"(", "components": [ { "type": "CEditBox", "fields": {
      "m_Label": "Tool/)" +
         _name + R"(/Text#CBaseBitmapFont",
      "m_TextSettings": { "m_Type": "NumbersOnly", "m_Text": ")" +
         _text + R"(",
                          "m_MinMaxValues": [-2147483648, 2147483647] } } } ],
      "children": [ { "name": "Text", "components": [ { "type": "CBaseBitmapFont" } ] } ] })";
}

std::string CheckBoxObject(const char* _name, bool _checked) {
  return std::string(R"({ "name": ")") + _name + R"(", "components": [ { "type": "CCheckBox", "fields": {
      "m_Tick": "Tool/)" +
         _name + R"(/Tick", "m_InitialValue": )" + (_checked ? "true" : "false") +
         R"( } } ], "children": [ { "name": "Tick" } ] })";
}

void ToolSceneTest::SetUp() {
  // The base comes first: it creates the Game whose log settings the next line changes.
  ToolsTest::SetUp();
  game->m_LogSettings.m_LogTypes = 0;
  recorder = &world.createObject("Recorder").addComponent<NoteRecorder>();
}

CAtlasManager& ToolSceneTest::AddAtlas(const std::string& _name, const std::vector<AtlasImage>& _images) {
  CAtlasManager& atlas = world.createObject("Atlas").addComponent<CAtlasManager>();
  CAtlasManager::AtlasData data;
  data.m_Name = data.m_AtlasData = _name;
  data.m_AtlasText = AtlasText(_images);
  atlas.m_AtlasData.push_back(data);
  return atlas;
}

CSprite& ToolSceneTest::Sprite(const std::string& _name, host::SceneObject* _parent, const std::string& _image) {
  CSprite& sprite = world.createObject(_name, _parent).addComponent<CSprite>();
  sprite.m_Misc.m_Filename = _image;
  return sprite;
}

// The value goes straight into the field, without a check against the range here. The two pictures
// need an atlas that holds "bar.png" and "disc.png".
CSlider& ToolSceneTest::Slider(host::SceneObject* _parent, float _min, float _max, float _value) {
  host::SceneObject& o = world.createObject("Slider", _parent);
  CSlider& slider = o.addComponent<CSlider>();
  slider.m_SliderBar = &Sprite("Bar", &o, "bar.png");
  slider.m_SliderDisc = &Sprite("Disc", &o, "disc.png");
  slider.m_MinMaxValues = {_min, _max};
  slider.m_ActualValue = _value;
  return slider;
}

CSwiper& ToolSceneTest::HistoryStrip(host::SceneObject* _parent) {
  host::SceneObject& strip = world.createObject("Strip", _parent);
  CSwiper& swiper = world.createObject("Swiper", _parent).addComponent<CSwiper>();
  swiper.m_ObjectToUpdate = &strip;
  return swiper;
}

// A failed ASSERT leaves this function only, so the calling test carries on after it.
void ToolSceneTest::ShowLoaded(CBaseApp& _tool) {
  _tool.object().setActive(true);
  frame(0.02f);
  ASSERT_TRUE(_tool.IsLoaded());
}

MessageData ToolSceneTest::Note(const std::string& _text) const {
  MessageData m;
  m.m_Script = recorder;
  m.m_Method = "Note";
  m.m_Arguments = _text;
  return m;
}

MessageData ToolSceneTest::To(host::Component* _target, const std::string& _method) {
  MessageData m;
  m.m_Script = _target;
  m.m_Method = _method;
  return m;
}

host::SceneObject& ToolSceneTest::LoadToolScene(const std::string& _text, const char* _source) {
  const host::LoadedScene loaded = host::loadSceneText(world, _text, _source);
  if (!loaded.ok()) throw std::runtime_error(loaded.errors.front().text());
  // The search includes inactive objects because a tool may be authored inactive, to be shown
  // later by the test. When nothing is found, toolObject is left null and the throw ends the test.
  toolObject = world.findIncludingInactive("Tool");
  if (!toolObject) throw std::runtime_error(std::string(_source) + ": no object \"Tool\"");
  return *toolObject;
}

}  // namespace tools_test
