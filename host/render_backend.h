#pragma once
// Internal to host/: the SDL objects behind a RenderTarget, shared by the
// renderer, the headless target and the window. No header outside host/
// includes this one, so SDL stays inside the platform layer.

#include <SDL.h>

#include <string>
#include <string_view>

namespace host::detail {

// Owns the SDL objects of one target. The renderer and the window's input
// source hold it by shared_ptr, so the SDL renderer (and the textures made
// from it) outlive whichever of them goes last.
struct SdlTarget {
  SdlTarget() = default;
  SdlTarget(const SdlTarget&) = delete;
  SdlTarget& operator=(const SdlTarget&) = delete;
  ~SdlTarget();

  SDL_Window* window = nullptr;    // none for a software target on a surface
  SDL_Surface* surface = nullptr;  // the software target's pixels
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* offscreen = nullptr;  // a hardware headless target draws here, so its pixels stay readable
  bool ownsVideo = false;            // this target holds a reference on SDL's video subsystem
  std::string driver;                // the SDL renderer driver in use
  // An OpenGL headless target's glFlush: its present hands the frame to the
  // driver as a window's swap does (null for other targets).
  void (*glFlush)() = nullptr;

  // Output size in pixels (the drawable, not the window's points).
  void outputSize(int& width, int& height) const;
};

// SDL's video subsystem with the given driver preference, reference-counted
// by SDL. "offscreen" forces the offscreen driver unless video is already up.
bool acquireVideo(const char* forcedDriver, std::string* error);
void releaseVideo();

std::string sdlError();

// The index SDL_CreateRenderer takes for a driver name ("" gives -1, SDL's
// choice); false with a message naming the drivers there are when none has
// that name.
bool findRenderDriver(std::string_view name, int& index, std::string* error);

}  // namespace host::detail
