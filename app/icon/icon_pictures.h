#pragma once

#include <span>

namespace netvell {

// One picture of the program's icon, drawn from its SVG when the program was built: `size` by
// `size` pixels of premultiplied ARGB32 in this machine's byte order (QImage's
// Format_ARGB32_Premultiplied). Kept as pixels rather than PNG files because Qt's image reader
// loads every image-format plugin before it reads a PNG.
struct IconPicture {
  int size;
  const unsigned char* pixels;
};

// Every size the icon was drawn at, smallest first.
extern const std::span<const IconPicture> kIconPictures;

}  // namespace netvell
