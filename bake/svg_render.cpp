/*
 * Turns SVG text or an SVG file into a straight-alpha RGBA bitmap at a chosen scale. Both entry
 * points parse the source into a librsvg handle and pass it to render, which finds the document's
 * size, draws through cairo and converts the pixels. Library objects are held by unique_ptr with
 * the deleters below, so they are released when an error is thrown midway.
 */
#include "bake/svg_render.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "bake/bake_error.h"

namespace bake {
namespace {

// The handle is a GObject, so it is released by dropping its reference rather than with delete.
struct HandleDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Takes over the GError: the message is copied first, then the error is freed, so the caller must
// not use the pointer afterwards. A null error gives a generic text.
std::string takeMessage(GError* error) {
  std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown error";
  if (error != nullptr) g_error_free(error);
  return text;
}

// The document's size in SVG pixels: width and height when given in absolute
// units, else the viewBox.
void documentSize(RsvgHandle* handle, std::string_view name, double& width, double& height) {
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) return;
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength w{}, h{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
  if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
    width = viewBox.width;
    height = viewBox.height;
    return;
  }
  throw BakeError(std::string(name) + ": the SVG has no width and height in pixels and no viewBox");
}

Bitmap render(RsvgHandle* handle, std::string_view name, double scale) {
  // Written as !(scale > 0) so that NaN is refused along with zero and negative values.
  if (!(scale > 0) || !std::isfinite(scale)) throw BakeError(std::string(name) + ": scale must be above 0");
  double width = 0, height = 0;
  documentSize(handle, name, width, height);
  // Rounds up so a partly covered last row or column is kept: 10.4 becomes 11. The small
  // subtraction absorbs floating-point noise, as 100 * 1.1 comes out slightly above 110 and would
  // otherwise give 111.
  const int pw = static_cast<int>(std::ceil(width * scale - 1e-9));
  const int ph = static_cast<int>(std::ceil(height * scale - 1e-9));
  if (pw <= 0 || ph <= 0 || pw > 16384 || ph > 16384) {
    throw BakeError(std::string(name) + ": image size " + std::to_string(pw) + " x " + std::to_string(ph) +
                    " is out of range");
  }
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph));
  // cairo reports failure through the surface's status and does not return null, so testing the
  // pointer would miss it.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw BakeError(std::string(name) + ": cannot make a " + std::to_string(pw) + " x " + std::to_string(ph) +
                    " surface");
  }
  {
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    // The viewport keeps the unrounded size, so the drawing is scaled equally in both directions
    // and not stretched to fill the rounded-up bitmap.
    const RsvgRectangle viewport{0, 0, width * scale, height * scale};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(handle, cr.get(), &viewport, &error)) {
      throw BakeError(std::string(name) + ": cannot render: " + takeMessage(error));
    }
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      throw BakeError(std::string(name) + ": cannot render: " + cairo_status_to_string(cairo_status(cr.get())));
    }
  }
  // Pending drawing must reach memory before the pixels are read directly. The block above has
  // already destroyed the context by this point.
  cairo_surface_flush(surface.get());

  // Cairo stores premultiplied native-endian ARGB words; the bitmap holds
  // straight RGBA bytes.
  Bitmap out(pw, ph);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < ph; ++y) {
    for (int x = 0; x < pw; ++x) {
      uint32_t word = 0;
      // Rows are stepped by cairo's stride, which need not be assumed equal to pw * 4. Reading a
      // whole word lets the shifts below pick the channels whatever the byte order.
      std::memcpy(&word, data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4, 4);
      const uint32_t a = word >> 24;
      Rgba& p = out(x, y);
      p.a = static_cast<uint8_t>(a);
      // Skipping fully transparent pixels also avoids dividing by zero in unmultiply.
      if (a == 0) continue;
      const auto unmultiply = [a](uint32_t c) {
        // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives (16320 + 64) / 128 = 128. The
        // cap covers a channel that is larger than its alpha.
        return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
      };
      p.r = unmultiply((word >> 16) & 0xff);
      p.g = unmultiply((word >> 8) & 0xff);
      p.b = unmultiply(word & 0xff);
    }
  }
  return out;
}

}  // namespace

// The name only labels error messages. The text is parsed without a base location, so relative
// references to other files have nothing to resolve against.
Bitmap renderSvgText(std::string_view svg, std::string_view name, double scale) {
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, HandleDeleter> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
  if (!handle) throw BakeError(std::string(name) + ": not a valid SVG: " + takeMessage(error));
  return render(handle.get(), name, scale);
}

Bitmap renderSvgFile(const std::filesystem::path& file, double scale) {
  std::error_code ec;
  // Checked first to give a plain message instead of a parser error. With the error_code overload,
  // a failed lookup or a directory ends in the same BakeError rather than a filesystem exception.
  if (!std::filesystem::is_regular_file(file, ec)) throw BakeError(file.string() + ": no such file");
  GError* error = nullptr;
  // Loading by file name lets references to other files (an <image href>)
  // resolve beside the SVG.
  std::unique_ptr<RsvgHandle, HandleDeleter> handle(rsvg_handle_new_from_file(file.c_str(), &error));
  if (!handle) throw BakeError(file.string() + ": not a valid SVG: " + takeMessage(error));
  return render(handle.get(), file.string(), scale);
}

}  // namespace bake
