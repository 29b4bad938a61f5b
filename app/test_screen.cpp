#include "app/test_screen.h"

#include <array>
#include <string>

#include "graphics/CAtlasManager.h"
#include "graphics/CSprite.h"

namespace app {
namespace {

// Design pixels from the top-left of the 1080 x 1920 screen, as the art was
// drawn, to world units (the interface camera sits at the screen's centre).
host::Vec3 at(float x, float y, float z = 0.0f) { return {x - 540.0f, 960.0f - y, z}; }

CSprite& sprite(host::World& world, host::SceneObject* parent, const std::string& name, const std::string& image,
                host::Vec3 position, float scale = 1.0f) {
  host::SceneObject& o = world.createObject(name);
  if (parent) o.setParent(parent, false);
  o.setLocalPosition(position);
  CSprite& s = o.addComponent<CSprite>();
  s.m_Misc.m_Filename = image;
  s.m_Scale = scale;
  return s;
}

CSprite& frame(host::World& world, host::SceneObject* parent, const std::string& name, const std::string& image,
               host::Vec3 position, host::Vec2 size, float corner) {
  CSprite& s = sprite(world, parent, name, image, position);
  s.m_Misc.m_SliceCornerSize = corner;
  s.m_Misc.m_AddToSize = size;
  return s;
}

}  // namespace

void buildTestScreen(host::World& world) {
  host::SceneObject& atlasObject = world.createObject("AtlasManager");
  CAtlasManager& atlas = atlasObject.addComponent<CAtlasManager>();
  for (const char* name : {"ui", "balls"}) {
    CAtlasManager::AtlasData data;
    data.m_Name = name;
    data.m_AtlasData = std::string("atlases/") + name + ".xml";
    atlas.m_AtlasData.push_back(data);
  }

  host::SceneObject& screen = world.createObject("TestScreen");
  sprite(world, &screen, "Background", "background/background.png", at(540, 960, 50));

  static const std::array<const char*, 9> kTools = {
      "tool_lottery", "tool_single_number", "tool_large_ball", "tool_number_set", "tool_dice",
      "tool_cards",   "tool_random_lists",  "tool_wheel",      "tool_whack_a_ball"};
  host::SceneObject& tiles = world.createObject("Tools");
  tiles.setParent(&screen, false);
  for (size_t i = 0; i < kTools.size(); ++i) {
    const float x = 200.0f + 340.0f * static_cast<float>(i % 3);
    const float y = 550.0f + 380.0f * static_cast<float>(i / 3);
    sprite(world, &tiles, kTools[i], std::string("icons/") + kTools[i] + ".png", at(x, y, 10));
  }

  static const std::array<const char*, 10> kBalls = {"white", "aqua", "purple", "green", "yellow",
                                                     "blue",  "red",  "orange", "grey",  "black"};
  host::SceneObject& balls = world.createObject("Balls");
  balls.setParent(&screen, false);
  for (size_t i = 0; i < kBalls.size(); ++i) {
    const float x = 90.0f + 100.0f * static_cast<float>(i);
    sprite(world, &balls, std::string("ball_") + kBalls[i], std::string("balls/ball_") + kBalls[i] + ".png",
           at(x, 1640, 10), 0.5f);
    sprite(world, &balls, std::string("number_") + std::to_string(i * 10 + 7),
           "balls/" + std::to_string(i * 10 + 7) + ".png", at(x, 1640, 5), 0.5f);
  }

  frame(world, &screen, "Header", "frames/header.png", at(540, 130, 20), {1080.0f - 192.0f, 260.0f - 192.0f}, 80.0f);
  frame(world, &screen, "DrawButton", "frames/button_primary.png", at(540, 1800, 10), {560.0f, 0.0f}, 64.0f);
}

}  // namespace app
