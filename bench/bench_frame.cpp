// Frame and message benchmarks of the core runtime. Each reports the heap
// allocations it makes per iteration (counted by the operator new below),
// since a frame in which nothing happens should allocate nothing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/start_scene.h"
#include "bench_check.h"
#include "core/Game.h"
#include "core/Util.h"
#include "host/log.h"
#include "host/paths.h"
#include "host/prefs.h"
#include "host/scene.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

// The replacement pair below is matched (new takes from malloc, delete gives
// back to free); GCC, inlining both, still reports them as mismatched.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Idle : host::Component {
  HOST_COMPONENT(Idle, host::Component)

 public:
  float t = 0.0f;
  void onUpdate() override { t += world().time().frameTime; }
  void onFixedStep() override { t -= world().time().fixedStep; }
};

// Operation names the app's own components register and its scenes and code
// send, with texts its scenes send them (none: the sender's object, or
// nothing). Most names are longer than a short string holds in place, so a
// delivery that copied a name or built a text from it would allocate.
struct RealSend {
  std::string_view name;
  const char* text;
};
constexpr std::array<RealSend, 10> kRealSends{{{"CheckAndSaveSavedSettings", "dice,0,1,1"},
                                               {"DisableClickTimer", ""},
                                               {"ClearAndScan", ""},
                                               {"ResetAndPlay", ""},
                                               {"EnableAudio", "0"},
                                               {"RollDice", ""},
                                               {"FadeOff", ""},
                                               {"Toggle", ""},
                                               {"Play", "animstarted"},
                                               {"Clicked", "0"}}};
// Game's own send to its click receivers, with a bool.
constexpr std::string_view kClickSend = "ProcessGenericClicks";

// Receives the real operations, with their real parameter kinds, and does
// nothing with them: what is measured is the delivery.
struct Receiver : host::Component {
  HOST_COMPONENT(Receiver, host::Component)

 public:
  static void describe(host::TypeBuilder<Receiver>& t) {
    t.op("CheckAndSaveSavedSettings", &Receiver::Text)
        .op("ProcessGenericClicks", &Receiver::Flag)
        .op("DisableClickTimer", &Receiver::Nothing)
        .op("ClearAndScan", &Receiver::Nothing)
        .op("ResetAndPlay", &Receiver::Nothing)
        .op("EnableAudio", &Receiver::Text)
        .op("RollDice", &Receiver::Nothing)
        .op("FadeOff", &Receiver::Nothing)
        .op("Toggle", &Receiver::Nothing)
        .op("Play", &Receiver::TextRef)
        .op("Clicked", &Receiver::Text);
  }
  int64_t calls = 0;
  void Nothing() { ++calls; }
  void Flag(bool _on) { calls += _on ? 2 : 1; }
  void Text(std::string _arguments) { calls += static_cast<int64_t>(_arguments.size()); }
  void TextRef(const std::string& _arguments) { calls += static_cast<int64_t>(_arguments.size()); }
};

// The names must stay the app's: each is registered by one of its own types.
bool checkNamesAreReal(benchmark::State& state) {
  std::vector<std::string_view> names{kClickSend};
  for (const RealSend& send : kRealSends) names.push_back(send.name);
  for (std::string_view name : names) {
    bool found = false;
    for (const host::TypeInfo* type : host::Registry::global().all())
      if (type != &Receiver::staticType())
        for (const host::OperationInfo& op : type->operations) found = found || op.name == name;
    if (!bench::check(state, found, "\"" + std::string(name) + "\" is no operation of the app's any more"))
      return false;
  }
  return true;
}

double perIteration(uint64_t count, const benchmark::State& state) {
  return static_cast<double>(count) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

struct BenchData {
  BenchData() {
    dir = std::filesystem::temp_directory_path() / "randomiser-bench";
    std::filesystem::create_directories(dir);
    host::setDataDirOverride(dir);
    host::Preferences::resetShared();
    host::setStderrLogging(false);
  }
  ~BenchData() {
    host::Preferences::resetShared();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};

void BM_IdleFrame(benchmark::State& state) {
  BenchData data;
  host::World world;
  app::buildStartScene(world);
  for (int64_t i = 0; i < state.range(0); ++i) world.createObject("Idle").addComponent<Idle>();
  for (int i = 0; i < 10; ++i) world.runFrame(1.0f / 60.0f);  // past start-up and the metric frames

  const uint64_t before = g_allocations.load();
  for (auto _ : state) world.runFrame(1.0f / 60.0f);
  const double allocs = perIteration(g_allocations.load() - before, state);
  state.counters["allocs/frame"] = allocs;
  bench::checkNoAllocations(state, allocs, "an idle frame");
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(300)->Arg(3000);

// Each real send in turn, and Game's click send, to an object with three
// receivers: allocations per send.
void BM_NamedMessage(benchmark::State& state) {
  BenchData data;
  if (!checkNamesAreReal(state)) return;
  host::World world;
  host::SceneObject& o = world.createObject("Target");
  for (int i = 0; i < 3; ++i) o.addComponent<Receiver>();
  std::vector<std::pair<std::string_view, host::Arg>> sends{{kClickSend, false}};
  // Each argument is made in its place: GCC 12 at -O3 takes a moved
  // temporary argument for an uninitialised one.
  for (const RealSend& send : kRealSends) {
    if (*send.text)
      sends.emplace_back(std::piecewise_construct, std::forward_as_tuple(send.name),
                         std::forward_as_tuple(std::in_place_type<std::string>, send.text));
    else sends.emplace_back(std::piecewise_construct, std::forward_as_tuple(send.name), std::forward_as_tuple());
  }
  size_t next = 0;
  host::ScopedLogCapture log;  // a wiring fault would log, and so allocate; it is a failure of its own
  const uint64_t before = g_allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(o.sendMessage(sends[next].first, sends[next].second));
    next = next + 1 == sends.size() ? 0 : next + 1;
  }
  const double allocs = perIteration(g_allocations.load() - before, state);
  state.counters["allocs/send"] = allocs;
  bench::checkNoAllocations(state, allocs, "a named message send");
  bench::check(state, !log.contains(host::LogLevel::Error, ""), "the sends did not reach their receivers cleanly");
}
BENCHMARK(BM_NamedMessage);

// A list of ten records of the real sends from a sender, the normal form of
// every button and fade: allocations per list.
void BM_MessageList(benchmark::State& state) {
  BenchData data;
  if (!checkNamesAreReal(state)) return;
  host::World world;
  app::buildStartScene(world);
  world.runFrame(0.0f);
  host::SceneObject& targetObject = world.createObject("Target");
  Receiver& target = targetObject.addComponent<Receiver>();
  targetObject.addComponent<Receiver>();
  Receiver& sender = world.createObject("Sender").addComponent<Receiver>();
  MessageList list;
  for (const RealSend& send : kRealSends) {
    MessageData m;
    m.m_Script = &target;
    m.m_Method = std::string(send.name);
    m.m_Arguments = send.text;
    list.push_back(m);
  }
  host::ScopedLogCapture log;  // a wiring fault would log, and so allocate; it is a failure of its own
  const uint64_t before = g_allocations.load();
  for (auto _ : state) Util::ProcessMessages(list, &sender);
  const double allocs = perIteration(g_allocations.load() - before, state);
  state.counters["allocs/list"] = allocs;
  bench::checkNoAllocations(state, allocs, "a list of ten records");
  bench::check(state, target.calls > 0 && !log.contains(host::LogLevel::Error, ""),
               "the list did not reach its receivers cleanly");
}
BENCHMARK(BM_MessageList);

void BM_TemplateCopy(benchmark::State& state) {
  BenchData data;
  host::World world;
  host::SceneObject& tmpl = world.createObject("Ball");
  tmpl.addComponent<Idle>();
  world.createObject("Number", &tmpl).addComponent<Idle>();
  for (auto _ : state) {
    host::SceneObject& copy = world.instantiate(tmpl);
    world.destroy(copy);
    world.runFrame(0.0f);
  }
}
BENCHMARK(BM_TemplateCopy);

}  // namespace

// ---- the app's own screens -------------------------------------------------------

#include "graphics/CBaseBitmapFont.h"
#include "host/renderer.h"
#include "tools/CBallManager.h"
#include "tools/CBallPrefab.h"
#include "tools/CGlobalStyleLottery.h"
#include "tools/CRandomCards.h"
#include "tools/CRandomLists.h"
#include "tools/CRandomNumberSet.h"
#include "tools/CRollTheDice.h"
#include "tools/CSingleLargeBall.h"
#include "tools/CSingleNumber.h"
#include "tools/CSpinTheWheel.h"
#include "tools/CTitle.h"
#include "tools/CToolEntry.h"
#include "tools/CWhackABall.h"

#include <memory>
#include <string>

namespace {

// The app as it starts: the start and main scenes in a world drawn by a
// headless target of the design size. "software" is the headless default;
// RANDOMISER_BENCH_RENDERER=opengl measures the GPU path.
struct App {
  App() {
    const char* driver = std::getenv("RANDOMISER_BENCH_RENDERER");
    target = host::HeadlessTarget::create(1080, 1920, driver && *driver ? driver : "software", &error);
    if (!target) return;
    world.screen() = {1080, 1920};
    renderer = std::make_unique<host::Renderer>(*target);
    app::buildStartScene(world);
    app::loadScreenScene(world, "main");
  }
  void frame() {
    world.runFrame(1.0f / 60.0f);
    renderer->render(world);
    target->present();
  }
  // The title is on screen once its page shows the dice tool's name.
  bool titleShown() const {
    const host::SceneObject* name = world.find("Title/Art/PageParent/Page0/Dice/Name");
    const CBaseBitmapFont* text = name ? name->getComponent<CBaseBitmapFont>() : nullptr;
    return text && text->DefaultText() == "Dice" && renderer->stats().drawCalls > 0;
  }
  std::string error;
  host::World world;
  std::unique_ptr<host::HeadlessTarget> target;
  std::unique_ptr<host::Renderer> renderer;
};

// From nothing to the first presented frame that shows the title: scenes
// loaded, atlases and fonts read, the key store and localisation loaded.
void BM_StartupToFirstTitleFrame(benchmark::State& state) {
  BenchData data;
  int frames = 0;
  for (auto _ : state) {
    auto app = std::make_unique<App>();
    if (!app->target) {
      bench::check(state, false, "start-up: " + app->error);
      return;
    }
    frames = 0;
    do {
      app->frame();
      ++frames;
    } while (!app->titleShown() && frames < 600);
    if (!app->titleShown()) {
      bench::check(state, false, "the title never showed");
      return;
    }
    state.PauseTiming();
    app.reset();                       // tear-down is not start-up
    host::Preferences::resetShared();  // each start reads the store afresh
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_StartupToFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Frames in which nothing moves, on the title and in the dice tool after a
// roll: allocations, meshes rebuilt and draw calls per frame.
// Opens the tool whose object carries a Tool (by its id on the title) and
// lets it settle; null when no tool has one.
template <class Tool>
Tool* OpenTool(App& _app) {
  CTitle* title = CTitle::Instance();
  if (!title) return nullptr;
  for (size_t id = 0; id < title->m_GamesObjects.size(); ++id) {
    host::SceneObject* object = title->m_GamesObjects[id].get();
    Tool* tool = object ? object->getComponent<Tool>() : nullptr;
    if (!tool) continue;
    title->Clicked(std::to_string(id));
    for (int i = 0; i < 60; ++i) _app.frame();
    return tool;
  }
  return nullptr;
}

// _open (when given) opens a tool and makes its result; then frames in which
// nothing moves are measured.
void ScreenFrame(benchmark::State& state, const std::string& screen, const std::function<std::string(App&)>& _open) {
  BenchData data;
  App app;
  if (!app.target) {
    bench::check(state, false, app.error);
    return;
  }
  for (int i = 0; i < 120; ++i) app.frame();  // start-up and the title's fade
  if (_open) {
    const std::string problem = _open(app);
    if (!problem.empty()) {
      bench::check(state, false, problem);
      return;
    }
    for (int i = 0; i < 300; ++i) app.frame();  // every animation of the result has ended
  }
  const uint64_t before = g_allocations.load();
  int64_t rebuilt = 0;
  for (auto _ : state) {
    app.frame();
    rebuilt += app.renderer->stats().meshesRebuilt;
  }
  const double allocs = perIteration(g_allocations.load() - before, state);
  state.counters["allocs/frame"] = allocs;
  state.counters["rebuilt/frame"] = perIteration(static_cast<uint64_t>(rebuilt), state);
  state.counters["draw calls"] = app.renderer->stats().drawCalls;
  bench::checkNoAllocations(state, allocs, "a frame of " + screen + " in which nothing moves");
  bench::check(state, rebuilt == 0, "a frame of " + screen + " in which nothing moves rebuilt a mesh");
}

// Frames in which nothing moves in the cards tool, after two deals of three
// cards (the first in the history strip) have slid in.
void BM_CardsToolIdleFrame(benchmark::State& state) {
  BenchData data;
  App app;
  if (!app.target) {
    state.SkipWithError(app.error.c_str());
    return;
  }
  for (int i = 0; i < 120; ++i) app.frame();
  CRandomCards* tool = OpenTool<CRandomCards>(app);
  if (!tool) {
    state.SkipWithError("no cards tool on the title");
    return;
  }
  if (CSlider* slider = tool->m_Slider.get()) slider->SetValue(3.0f);
  for (int deal = 0; deal < 2; ++deal) {
    tool->DrawCards();
    for (int i = 0; i < 90; ++i) app.frame();
  }
  if (!app.world.find("Cards/Groups/G3") || !app.world.find("Cards/History/Strip/Entries/CardsHistoryEntry")) {
    state.SkipWithError("the cards tool did not deal");
    return;
  }
  const uint64_t before = g_allocations.load();
  int64_t rebuilt = 0;
  for (auto _ : state) {
    app.frame();
    rebuilt += app.renderer->stats().meshesRebuilt;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(g_allocations.load() - before) / n;
  state.counters["rebuilt/frame"] = static_cast<double>(rebuilt) / n;
  state.counters["draw calls"] = app.renderer->stats().drawCalls;
}
BENCHMARK(BM_CardsToolIdleFrame)->Unit(benchmark::kMillisecond);
void BM_TitleIdleFrame(benchmark::State& state) { ScreenFrame(state, "the title", {}); }
void BM_DiceToolIdleFrame(benchmark::State& state) {
  ScreenFrame(state, "the dice tool", [](App& app) -> std::string {
    CRollTheDice* tool = OpenTool<CRollTheDice>(app);
    if (!tool) return "no dice tool";
    tool->RollDice();
    return app.world.find("Dice/Groups/G2") ? "" : "the dice tool did not roll";
  });
}
// The number tools after a draw (the single number's flick and bounce, the
// ball's drop, the set's grid) have come to rest.
void BM_SingleNumberIdleFrame(benchmark::State& state) {
  ScreenFrame(state, "the single number tool", [](App& app) -> std::string {
    CSingleNumber* tool = OpenTool<CSingleNumber>(app);
    if (!tool) return "no single number tool";
    tool->GenerateNumber();
    for (int i = 0; i < 300; ++i) app.frame();  // the flick
    return tool->m_PreviousValues.size() == 1 ? "" : "the single number drew nothing";
  });
}
void BM_LargeBallIdleFrame(benchmark::State& state) {
  ScreenFrame(state, "the large ball tool", [](App& app) -> std::string {
    CSingleLargeBall* tool = OpenTool<CSingleLargeBall>(app);
    if (!tool) return "no large ball tool";
    tool->DrawBall();
    return tool->m_LargeBall && tool->m_LargeBall->object().activeInHierarchy() ? "" : "the ball is not shown";
  });
}
void BM_NumberSetIdleFrame(benchmark::State& state) {
  ScreenFrame(state, "the number set tool", [](App& app) -> std::string {
    CRandomNumberSet* tool = OpenTool<CRandomNumberSet>(app);
    if (!tool) return "no number set tool";
    tool->ShowPrefabValues();
    return tool->m_Prefabs.size() == 36 ? "" : "the number set has no grid";
  });
}
// The lists tool with a built-in list chosen and picked from.
void BM_ListsToolIdleFrame(benchmark::State& state) {
  ScreenFrame(state, "the lists tool", [](App& app) -> std::string {
    CRandomLists* tool = OpenTool<CRandomLists>(app);
    if (!tool || !tool->Store() || tool->Store()->lists().empty()) return "no lists tool, or no lists";
    tool->ClickedListId(tool->Store()->lists()[1].m_Id);
    tool->ChooseItem();
    for (int i = 0; i < 60; ++i) app.frame();  // the pick's pop
    return tool->LastPick().empty() ? "the lists tool picked nothing" : "";
  });
}
BENCHMARK(BM_TitleIdleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiceToolIdleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListsToolIdleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleNumberIdleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeBallIdleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberSetIdleFrame)->Unit(benchmark::kMillisecond);

// The lottery: a frame with all 100 balls tumbling in the globe (range
// 0-99: motion, rebuilt drawers, sort, batch, draw), and an idle frame once
// the balls are hidden, which must allocate nothing. Draw calls per frame:
// the balls and their numbers are one run of the balls sheet.
void LotteryFrame(benchmark::State& state, bool tumbling) {
  BenchData data;
  App app;
  if (!app.target) {
    state.SkipWithError(app.error.c_str());
    return;
  }
  for (int i = 0; i < 120; ++i) app.frame();
  // The lottery's id is its place in the title order among the tools there are.
  const CGlobalStyleLottery* tool = app.world.findFirst<CGlobalStyleLottery>();
  const CToolEntry* entry = tool ? tool->object().getComponent<CToolEntry>() : nullptr;
  if (CTitle* title = CTitle::Instance(); title && entry) title->Clicked(std::to_string(entry->m_ToolId));
  CBallManager* machine = nullptr;
  for (int i = 0; i < 600; ++i) {
    app.frame();
    machine = CBallManager::Instance();
    if (machine && machine->m_State == CBallManager::_State::Playing) break;
  }
  CGlobalStyleLottery* lottery = app.world.findFirst<CGlobalStyleLottery>();
  if (!machine || machine->m_State != CBallManager::_State::Playing || !lottery || !lottery->m_MinimumEditBox ||
      !lottery->m_MaximumEditBox) {
    state.SkipWithError("the lottery did not fill its machine");
    return;
  }
  lottery->m_MinimumEditBox->SetText("0");
  lottery->m_MaximumEditBox->SetText("99");
  machine->ResetBallsAfterMinMaxUpdate();
  if (!tumbling) machine->HideBalls();
  for (int i = 0; i < 60; ++i) app.frame();
  const uint64_t before = g_allocations.load();
  int64_t rebuilt = 0;
  for (auto _ : state) {
    app.frame();
    rebuilt += app.renderer->stats().meshesRebuilt;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(g_allocations.load() - before) / n;
  state.counters["rebuilt/frame"] = static_cast<double>(rebuilt) / n;
  state.counters["draw calls"] = app.renderer->stats().drawCalls;
  state.counters["moving balls"] = machine->VisibleBalls();
}
void BM_LotteryTumblingFrame(benchmark::State& state) { LotteryFrame(state, true); }
// Whack-a-ball opened and playing: balls dropping in until the most allowed
// are up, then a dozen picks (each pops, is spoken and filed; the strip
// scrolls from the tenth). Busy: the balls go on bouncing and one is picked
// every second (a pick makes a history entry and a new ball replaces it, so
// those frames allocate; the figure is printed). Idle: the balls in flight
// gone and no more coming (the most allowed set to none, as the benchmark
// alone does), the pop-ups ended and the long strip at rest: no allocation
// and no mesh rebuilt.
void WhackFrame(benchmark::State& state, bool busy) {
  BenchData data;
  App app;
  if (!app.target) {
    state.SkipWithError(app.error.c_str());
    return;
  }
  for (int i = 0; i < 120; ++i) app.frame();
  CWhackABall* tool = OpenTool<CWhackABall>(app);
  if (!tool) {
    bench::check(state, false, "no whack-a-ball tool");
    return;
  }
  const auto pickFront = [tool]() {
    CBallPrefab* front = nullptr;
    for (const host::Ref<CBallPrefab>& ref : tool->m_BallPrefabs)
      if (CBallPrefab* ball = ref.get(); ball && !ball->m_Delete && (!front || ball->DrawDepth() < front->DrawDepth()))
        front = ball;
    if (front) front->Clicked();
    return front != nullptr;
  };
  for (int i = 0; i < 600 && static_cast<int32_t>(tool->m_BallPrefabs.size()) < tool->m_MaxBallsAllowed; ++i)
    app.frame();
  for (int pick = 0; pick < 12; ++pick) {
    pickFront();
    for (int i = 0; i < 30; ++i) app.frame();
  }
  if (tool->m_PickCount != 12) {
    bench::check(state, false, "whack-a-ball took " + std::to_string(tool->m_PickCount) + " picks, not 12");
    return;
  }
  if (!busy) {
    tool->m_MaxBallsAllowed = 0;
    tool->ClearBallsInFlight();
  }
  for (int i = 0; i < 300; ++i) app.frame();  // the pop-ups and the strip's scroll have ended
  const uint64_t before = g_allocations.load();
  int64_t rebuilt = 0, frames = 0;
  for (auto _ : state) {
    if (busy && ++frames % 60 == 0) pickFront();
    app.frame();
    rebuilt += app.renderer->stats().meshesRebuilt;
  }
  const double allocs = perIteration(g_allocations.load() - before, state);
  state.counters["allocs/frame"] = allocs;
  state.counters["rebuilt/frame"] = perIteration(static_cast<uint64_t>(rebuilt), state);
  state.counters["draw calls"] = app.renderer->stats().drawCalls;
  state.counters["balls"] = static_cast<double>(tool->m_BallPrefabs.size());
  if (busy) {
    state.counters["picks"] = tool->m_PickCount - 12;
    return;
  }
  bench::checkNoAllocations(state, allocs, "an idle frame of whack-a-ball");
  bench::check(state, rebuilt == 0, "an idle frame of whack-a-ball rebuilt a mesh");
}
void BM_WhackBusyFrame(benchmark::State& state) { WhackFrame(state, true); }
void BM_WhackIdleFrame(benchmark::State& state) { WhackFrame(state, false); }
// A fixed count, so that picks happen in every run (three).
BENCHMARK(BM_WhackBusyFrame)->Unit(benchmark::kMillisecond)->Iterations(180);
BENCHMARK(BM_WhackIdleFrame)->Unit(benchmark::kMillisecond);
void BM_LotteryIdleFrame(benchmark::State& state) { LotteryFrame(state, false); }
BENCHMARK(BM_LotteryTumblingFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LotteryIdleFrame)->Unit(benchmark::kMillisecond);

// The wheel tool: frames at rest after a spin (nothing may allocate), and
// frames while it turns (only the turning wheel's meshes rebuild).
void WheelFrame(benchmark::State& state, bool spinning) {
  BenchData data;
  App app;
  if (!app.target) {
    state.SkipWithError(app.error.c_str());
    return;
  }
  for (int i = 0; i < 120; ++i) app.frame();
  CSpinTheWheel* wheel = OpenTool<CSpinTheWheel>(app);
  if (!wheel || !wheel->IsLoaded()) {
    state.SkipWithError("the wheel tool did not open");
    return;
  }
  wheel->Spin(0.1f, 400.0f);
  if (!spinning) {
    for (int i = 0; i < 1200 && wheel->m_WheelState == CSpinTheWheel::_State::Spinning; ++i) app.frame();
    if (wheel->m_Winner == 0) {
      state.SkipWithError("the wheel did not come to rest");
      return;
    }
    for (int i = 0; i < 30; ++i) app.frame();
  }
  const uint64_t before = g_allocations.load();
  int64_t rebuilt = 0;
  for (auto _ : state) {
    if (spinning && wheel->m_WheelState != CSpinTheWheel::_State::Spinning) {
      state.PauseTiming();
      wheel->Spin(0.1f, 400.0f);
      state.ResumeTiming();
    }
    app.frame();
    rebuilt += app.renderer->stats().meshesRebuilt;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(g_allocations.load() - before) / n;
  state.counters["rebuilt/frame"] = static_cast<double>(rebuilt) / n;
  state.counters["draw calls"] = app.renderer->stats().drawCalls;
}
void BM_WheelToolIdleFrame(benchmark::State& state) { WheelFrame(state, false); }
void BM_WheelToolSpinningFrame(benchmark::State& state) { WheelFrame(state, true); }
BENCHMARK(BM_WheelToolIdleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelToolSpinningFrame)->Unit(benchmark::kMillisecond);

}  // namespace
