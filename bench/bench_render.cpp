// Rendering benchmarks: 300 sprites (64 x 64 quads from one texture) on a
// 1080 x 1920 headless target, drawn with OpenGL (software when OpenGL cannot
// be had here; the label says which). Each reports its draw calls per frame
// (one: every sprite shares the sheet) and the heap allocations of a frame,
// in two parts: allocs/render, what Renderer::render makes (our code and
// SDL's command queue: none for a frame in which nothing changed, and none
// once warm for a frame in which one sprite moves), and allocs/present, what
// the driver makes when the queued work is carried out (Mesa's, a few a
// frame). SDL's software renderer does its drawing as it is queued and makes
// temporary surfaces for tinted rectangle copies (six per sprite), so its
// allocs/render counts SDL's work, not ours.
//
// Allocations are counted by wrapping the C allocator (every C++ allocation
// comes through it too), on the benchmark's own thread only: the OpenGL
// driver's worker threads are not counted. Sanitizer builds, which bring
// allocators of their own, leave the counts out.

#include <benchmark/benchmark.h>

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_check.h"
#include "host/camera.h"
#include "host/log.h"
#include "host/mesh.h"
#include "host/renderer.h"
#include "host/scene.h"
#include "host/texture.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RENDER_BENCH_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RENDER_BENCH_COUNTS_ALLOCATIONS 0
#endif
#endif
#if !defined(RENDER_BENCH_COUNTS_ALLOCATIONS) && defined(__GLIBC__)
#define RENDER_BENCH_COUNTS_ALLOCATIONS 1
#endif
#ifndef RENDER_BENCH_COUNTS_ALLOCATIONS
#define RENDER_BENCH_COUNTS_ALLOCATIONS 0
#endif

namespace {
// Where the counted thread's allocations go now; none: not counting.
std::atomic<std::atomic<uint64_t>*> g_sink{nullptr};
pthread_t g_countedThread;

inline void countOne() {
  std::atomic<uint64_t>* sink = g_sink.load(std::memory_order_relaxed);
  if (sink && pthread_equal(pthread_self(), g_countedThread)) sink->fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if RENDER_BENCH_COUNTS_ALLOCATIONS
// glibc lets a program supply malloc and friends; these hand every call to
// glibc's own allocator, so memory from either side may be freed by either.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) noexcept {
  countOne();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
  countOne();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
  countOne();
  return __libc_realloc(p, size);
}
void free(void* p) noexcept { __libc_free(p); }
}
#endif

namespace {

// Counts a frame's allocations, render and present apart.
struct FrameCounts {
  FrameCounts() { g_countedThread = pthread_self(); }
  ~FrameCounts() { g_sink = nullptr; }
  void render() { g_sink = &inRender; }
  void present() { g_sink = &inPresent; }
  void stop() { g_sink = nullptr; }
  std::atomic<uint64_t> inRender{0}, inPresent{0};
};

// The target: OpenGL, or software with a note when OpenGL cannot be had.
std::unique_ptr<host::HeadlessTarget> makeTarget(bool software) {
  std::string error;
  if (!software) {
    if (auto gl = host::HeadlessTarget::create(1080, 1920, "opengl", &error)) return gl;
    static bool told = false;
    if (!told) std::fprintf(stderr, "bench_render: no OpenGL renderer (%s); drawing with software\n", error.c_str());
    told = true;
  }
  auto target = host::HeadlessTarget::create(1080, 1920, "software", &error);
  if (!target) std::fprintf(stderr, "bench_render: no software renderer either: %s\n", error.c_str());
  return target;
}

struct SpriteScene {
  SpriteScene() {
    world.screen() = {1080, 1920};
    host::SceneObject& cam = world.createObject("Camera");
    cam.setPosition({540.0f, 960.0f, -10.0f});
    cam.addComponent<host::Camera>().orthographicSize = 960.0f;

    auto sheet = host::Texture::create(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        sheet->setPixel(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 200, 255});
    auto material = host::Material::create("Unlit/Transparent Colored");
    material->mainTexture = sheet;

    // 300 sprites on a 15 x 20 grid at a few depths, laid out as the
    // graphics lay out quads (slots top-left, top-right, bottom-right,
    // bottom-left; triangles 0 1 3 and 1 2 3).
    for (int i = 0; i < 300; ++i) {
      host::SceneObject& o = world.createObject("Sprite");
      o.setPosition({36.0f + static_cast<float>(i % 15) * 72.0f, 36.0f + static_cast<float>(i / 15) * 96.0f,
                     static_cast<float>(i % 4)});
      auto& mesh = *o.addComponent<host::MeshHolder>().mesh;
      mesh.vertices = {{-32, 32, 0}, {32, 32, 0}, {32, -32, 0}, {-32, -32, 0}};
      mesh.uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      mesh.colors.assign(4, host::Color{1, 1, 1, 0.9f});
      mesh.indices = {0, 1, 3, 1, 2, 3};
      mesh.markChanged();
      o.addComponent<host::MeshDrawer>().material = material;
      if (i == 150) mover = &o;
    }
  }
  host::World world;
  host::SceneObject* mover = nullptr;
};

// Prints the figures and checks them: 300 sprites of one sheet are one draw
// call, and on OpenGL our side of a frame (render) allocates nothing.
void report(benchmark::State& state, const host::HeadlessTarget& target, const host::Renderer& renderer,
            const FrameCounts& counts) {
  state.counters["drawcalls/frame"] = renderer.stats().drawCalls;
  state.counters["triangles/frame"] = renderer.stats().triangles;
  bench::check(state, renderer.stats().drawCalls == 1, "300 sprites of one sheet should be one draw call");
#if RENDER_BENCH_COUNTS_ALLOCATIONS
  const auto perFrame = [&state](const std::atomic<uint64_t>& n) {
    return static_cast<double>(n.load()) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  };
  state.counters["allocs/render"] = perFrame(counts.inRender);
  state.counters["allocs/present"] = perFrame(counts.inPresent);
  if (target.driver() == "opengl")
    bench::checkNoAllocations(state, perFrame(counts.inRender), "rendering 300 sprites on OpenGL");
#else
  (void)target;
  (void)counts;
#endif
}

void BM_Render300Sprites(benchmark::State& state) {
  host::setStderrLogging(false);
  auto target = makeTarget(state.range(0) != 0);
  if (!target) {
    bench::check(state, false, "no headless target");
    return;
  }
  state.SetLabel(target->driver());
  SpriteScene scene;
  host::Renderer renderer(*target);
  for (int i = 0; i < 3; ++i) {  // uploads and caches
    renderer.render(scene.world);
    target->present();
  }
  FrameCounts counts;
  for (auto _ : state) {
    counts.render();
    renderer.render(scene.world);
    counts.present();
    target->present();
  }
  counts.stop();
  report(state, *target, renderer, counts);
}
BENCHMARK(BM_Render300Sprites)->Arg(0)->Arg(1)->ArgName("software")->Unit(benchmark::kMicrosecond);

// One sprite moves every frame: its vertices are made again and the frame's
// arrays merged again, into the capacity the earlier frames left.
void BM_Render300SpritesOneMoving(benchmark::State& state) {
  host::setStderrLogging(false);
  auto target = makeTarget(state.range(0) != 0);
  if (!target) {
    bench::check(state, false, "no headless target");
    return;
  }
  state.SetLabel(target->driver());
  SpriteScene scene;
  host::Renderer renderer(*target);
  float x = 0.0f;
  FrameCounts counts;
  auto step = [&] {
    x = x > 100.0f ? 0.0f : x + 1.0f;
    scene.mover->setLocalPosition({540.0f + x, 960.0f, 1.0f});
    counts.render();
    renderer.render(scene.world);
    counts.present();
    target->present();
    counts.stop();
  };
  for (int i = 0; i < 3; ++i) step();
  counts.inRender = 0;
  counts.inPresent = 0;
  for (auto _ : state) step();
  report(state, *target, renderer, counts);
}
BENCHMARK(BM_Render300SpritesOneMoving)->Arg(0)->Arg(1)->ArgName("software")->Unit(benchmark::kMicrosecond);

}  // namespace
