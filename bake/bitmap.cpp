/*
 * Allocates, measures, cuts, copies and pads images in memory, and moves them to and from image
 * files. Pixels lie row after row without padding, so a row can be copied or given to libpng as
 * one block of 4-byte pixels. loadImage brings whatever SDL_image decodes into that layout, and
 * savePng writes it out again. The loops use unchecked access, so checks and clipping come before
 * them. On a sheet, blit must come before extrude, which repeats pixels already drawn there.
 */
#include "bake/bitmap.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bake/bake_error.h"

namespace bake {

Bitmap::Bitmap(int width, int height) : width_(width), height_(height) {
  // Tested before the casts below: a negative int turned into size_t would ask for an enormous
  // allocation.
  if (width < 0 || height < 0) {
    throw BakeError("bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " is negative");
  }
  // The product is formed in size_t because it can pass the int range: 50000 x 50000 is
  // 2,500,000,000 pixels. The new elements are value-initialised, so all four channels start at 0.
  pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
}

const Rgba& Bitmap::at(int x, int y) const {
  // Both axes are tested separately, since an x equal to the width would otherwise land on the
  // first pixel of the next row.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw BakeError("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside a " +
                    std::to_string(width_) + " x " + std::to_string(height_) + " bitmap");
  }
  return pixels_[index(x, y)];
}

Rect opaqueBounds(const Bitmap& image) {
  // The bounds start inside out, so the first visible pixel sets all four. Visible columns 3 to 7
  // give left 3, right 7 and a width of 7 - 3 + 1 = 5.
  int left = image.width();
  int right = -1;
  int top = image.height();
  int bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image(x, y).a == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // right stays -1 only when no pixel had an alpha above zero, which includes an image without
  // pixels.
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

Bitmap crop(const Bitmap& image, Rect r) {
  if (r.x < 0 || r.y < 0 || r.w < 0 || r.h < 0 || r.x + r.w > image.width() || r.y + r.h > image.height()) {
    throw BakeError("crop rectangle " + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) +
                    "," + std::to_string(r.h) + " is outside a " + std::to_string(image.width()) + " x " +
                    std::to_string(image.height()) + " bitmap");
  }
  Bitmap out(r.w, r.h);
  for (int y = 0; y < r.h; ++y) {
    std::copy_n(&image(r.x, r.y + y), r.w, &out(0, y));
  }
  return out;
}

void blit(Bitmap& dst, const Bitmap& src, int x, int y) {
  // The loop covers the overlap in dst coordinates. With x = -3 it starts at column 0 and reads
  // src column 0 - (-3) = 3. Pixels replace what is there, alpha included; nothing is blended.
  const int x0 = std::max(0, x);
  const int y0 = std::max(0, y);
  const int x1 = std::min(dst.width(), x + src.width());
  const int y1 = std::min(dst.height(), y + src.height());
  for (int row = y0; row < y1; ++row) {
    for (int col = x0; col < x1; ++col) {
      dst(col, row) = src(col - x, row - y);
    }
  }
}

void extrude(Bitmap& sheet, Rect r, int n) {
  if (r.empty() || n <= 0) return;
  const int x0 = std::max(0, r.x - n);
  const int y0 = std::max(0, r.y - n);
  const int x1 = std::min(sheet.width(), r.x + r.w + n);
  const int y1 = std::min(sheet.height(), r.y + r.h + n);
  for (int y = y0; y < y1; ++y) {
    // Clamping finds the nearest pixel of r. For r = 10,10,4,4 and n = 2, pixel (8, 9) takes (10,
    // 10) and (15, 12) takes (13, 12). Only pixels outside r are written and only those inside are
    // read, so the order does not matter. r itself must lie within the sheet, as only the border
    // is clipped.
    const int sy = std::clamp(y, r.y, r.y + r.h - 1);
    for (int x = x0; x < x1; ++x) {
      const int sx = std::clamp(x, r.x, r.x + r.w - 1);
      if (sx != x || sy != y) sheet(x, y) = sheet(sx, sy);
    }
  }
}

void bleedColour(Bitmap& image, int passes) {
  const int w = image.width();
  const int h = image.height();
  // 1 where a pixel has a colour worth spreading: visible, or filled by an
  // earlier pass.
  std::vector<uint8_t> coloured(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (size_t i = 0; i < coloured.size(); ++i) coloured[i] = image.pixels()[i].a > 0 ? 1 : 0;
  // A pass gathers its results here and applies them after the scan. Writing them at once would
  // let a new colour feed the pixels scanned after it, and the fill would run further right and
  // down than one pixel per pass.
  std::vector<std::pair<size_t, Rgba>> filled;
  for (int pass = 0; pass < passes; ++pass) {
    filled.clear();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
        if (coloured[i]) continue;
        int r = 0, g = 0, b = 0, count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t j = static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
            if (!coloured[j]) continue;
            const Rgba& c = image.pixels()[j];
            r += c.r;
            g += c.g;
            b += c.b;
            ++count;
          }
        }
        if (count == 0) continue;
        // The mean of up to eight neighbours, rounded down: reds of 255 and 100 give 177. Alpha 0
        // keeps the pixel invisible, so opaqueBounds gives the same result before and after
        // bleeding.
        filled.emplace_back(i, Rgba{static_cast<uint8_t>(r / count), static_cast<uint8_t>(g / count),
                                    static_cast<uint8_t>(b / count), 0});
      }
    }
    // Nothing left to fill, or no colour to start from; later passes would find the same.
    if (filled.empty()) break;
    for (const auto& [i, c] : filled) {
      image.pixels()[i] = c;
      coloured[i] = 1;
    }
  }
}

namespace {
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
}  // namespace

void savePng(const Bitmap& image, const std::filesystem::path& file) {
  static_assert(sizeof(Rgba) == 4);
  if (image.empty()) throw BakeError(file.string() + ": cannot write an empty image");
  // Opened before setjmp, so this owner is intact after a longjmp and closes the file when the
  // error is thrown.
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!out) throw BakeError(file.string() + ": cannot open for writing");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    throw BakeError(file.string() + ": cannot start a PNG");
  }
  // libpng reports its errors by longjmp; nothing with a destructor is made
  // between here and the end of the writing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw BakeError(file.string() + ": cannot write PNG");
  }
  png_init_io(png, out.get());
  // Fast deflate and no row filters: a sheet of 2048 x 1024 decodes about
  // three times faster than at the default settings (13 against 37 ms),
  // which is what the app's start waits for, for a file some 30% larger.
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rgba holds r, g, b, a in that order in four bytes, which the static_assert guards, so the
  // pixels already are the RGBA rows libpng expects.
  const auto* rows = reinterpret_cast<const png_byte*>(image.pixels().data());
  const size_t stride = static_cast<size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) png_write_row(png, rows + static_cast<size_t>(y) * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can first show here. The closing in
  // the deleter ignores its result and would hide that.
  if (std::fflush(out.get()) != 0) throw BakeError(file.string() + ": cannot write PNG");
}

Bitmap loadImage(const std::filesystem::path& file) {
  std::unique_ptr<SDL_Surface, SurfaceDeleter> loaded(IMG_Load(file.c_str()));
  if (!loaded) throw BakeError(file.string() + ": cannot read the image: " + IMG_GetError());
  // RGBA32 names the byte order r, g, b, a in memory on any machine, matching Rgba, so whole rows
  // can be copied below. Palette and RGB images gain an alpha channel here.
  std::unique_ptr<SDL_Surface, SurfaceDeleter> rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) throw BakeError(file.string() + ": " + SDL_GetError());
  Bitmap out(rgba->w, rgba->h);
  if (SDL_LockSurface(rgba.get()) != 0) throw BakeError(file.string() + ": " + SDL_GetError());
  // Row by row because the surface's pitch may exceed width * 4, while Bitmap rows have no
  // padding.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(&out(0, y), static_cast<const unsigned char*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba.get());
  return out;
}

}  // namespace bake
