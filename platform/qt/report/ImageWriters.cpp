// TIFF and GIF writers for page images: Qt reads both but writes neither without extra plugins
// (and GIF not at all), so pages are written here from the QImage's pixels: TIFF as baseline
// uncompressed RGB, GIF as 8-bit LZW with a fixed palette (a colour cube and a grey ramp, which
// keeps text and light fills exact enough for reports).
#include "platform/qt/report/ImageWriters.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/rtl/Exception.h"

namespace qtreport {

namespace {

void Put16(std::string& o, unsigned v) {
  o += static_cast<char>(v & 0xFF);
  o += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& o, uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}

// Palette: 216 colours of a 6x6x6 cube, then 40 greys from black to white.
int PaletteIndex(int r, int g, int b) {
  const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (hi - lo < 12) return 216 + static_cast<int>(std::lround(((r + g + b) / 3.0) * 39.0 / 255.0));
  auto q = [](int c) { return static_cast<int>(std::lround(c * 5.0 / 255.0)); };
  return q(r) * 36 + q(g) * 6 + q(b);
}

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void Write(unsigned code, int bits) {
    acc_ |= static_cast<uint32_t>(code) << nbits_;
    nbits_ += bits;
    while (nbits_ >= 8) {
      Byte(static_cast<unsigned char>(acc_ & 0xFF));
      acc_ >>= 8;
      nbits_ -= 8;
    }
  }
  void Finish() {
    if (nbits_ > 0) Byte(static_cast<unsigned char>(acc_ & 0xFF));
    Flush();
    out_ += '\0';  // block terminator
  }

 private:
  void Byte(unsigned char c) {
    block_ += static_cast<char>(c);
    if (block_.size() == 255) Flush();
  }
  void Flush() {
    if (block_.empty()) return;
    out_ += static_cast<char>(block_.size());
    out_ += block_;
    block_.clear();
  }
  std::string& out_;
  std::string block_;
  uint32_t acc_ = 0;
  int nbits_ = 0;
};

}  // namespace

std::string TiffBytes(const QImage& source) {
  const QImage img = source.convertToFormat(QImage::Format_RGB888);
  const uint32_t w = static_cast<uint32_t>(img.width()), h = static_cast<uint32_t>(img.height());
  const double dpi = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() * 0.0254 : 96.0;
  const uint16_t entries = 12;
  const uint32_t ifd = 8, ifdSize = 2 + 12u * entries + 4;
  const uint32_t bpsAt = ifd + ifdSize, xresAt = bpsAt + 6, yresAt = xresAt + 8,
                 dataAt = yresAt + 8;
  std::string o;
  o += "II";
  Put16(o, 42);
  Put32(o, ifd);
  Put16(o, entries);
  auto entry = [&](unsigned tag, unsigned type, uint32_t count, uint32_t value) {
    Put16(o, tag);
    Put16(o, type);
    Put32(o, count);
    if (type == 3 && count == 1) {
      Put16(o, value);
      Put16(o, 0);
    } else {
      Put32(o, value);
    }
  };
  entry(256, 4, 1, w);          // width
  entry(257, 4, 1, h);          // length
  entry(258, 3, 3, bpsAt);      // bits per sample 8,8,8
  entry(259, 3, 1, 1);          // no compression
  entry(262, 3, 1, 2);          // RGB
  entry(273, 4, 1, dataAt);     // strip offset
  entry(277, 3, 1, 3);          // samples per pixel
  entry(278, 4, 1, h);          // one strip
  entry(279, 4, 1, w * h * 3);  // its bytes
  entry(282, 5, 1, xresAt);     // x resolution
  entry(283, 5, 1, yresAt);     // y resolution
  entry(296, 3, 1, 2);          // per inch
  Put32(o, 0);
  for (int i = 0; i < 3; ++i) Put16(o, 8);
  const uint32_t res = static_cast<uint32_t>(std::lround(dpi));
  Put32(o, res);
  Put32(o, 1);
  Put32(o, res);
  Put32(o, 1);
  o.reserve(o.size() + w * h * 3);
  for (uint32_t y = 0; y < h; ++y)
    o.append(reinterpret_cast<const char*>(img.constScanLine(static_cast<int>(y))), w * 3);
  return o;
}

std::string GifBytes(const QImage& source) {
  const QImage img = source.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  if (w > 65535 || h > 65535) throw rtl::EInOutError("Imagen demasiado grande para GIF");
  std::string o = "GIF89a";
  Put16(o, static_cast<unsigned>(w));
  Put16(o, static_cast<unsigned>(h));
  o += static_cast<char>(0xF7);  // global table of 256 colours
  o += '\0';
  o += '\0';
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) {
        o += static_cast<char>(r * 51);
        o += static_cast<char>(g * 51);
        o += static_cast<char>(b * 51);
      }
  for (int k = 0; k < 40; ++k) {
    const char v = static_cast<char>(std::lround(k * 255.0 / 39.0));
    o += v;
    o += v;
    o += v;
  }
  o += ',';
  Put16(o, 0);
  Put16(o, 0);
  Put16(o, static_cast<unsigned>(w));
  Put16(o, static_cast<unsigned>(h));
  o += '\0';
  o += static_cast<char>(8);  // minimum code size

  // LZW: codes 0..255 pixels, 256 clear, 257 end; up to 12 bits.
  constexpr int kClear = 256, kEnd = 257, kMax = 4096;
  std::vector<int16_t> table(static_cast<size_t>(kMax) * 256, -1);
  BitWriter bits(o);
  int next = kEnd + 1, width = 9;
  bits.Write(kClear, width);
  int prefix = -1;
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const int px = PaletteIndex(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
      if (prefix < 0) {
        prefix = px;
        continue;
      }
      int16_t& slot = table[static_cast<size_t>(prefix) * 256 + static_cast<size_t>(px)];
      if (slot >= 0) {
        prefix = slot;
        continue;
      }
      bits.Write(static_cast<unsigned>(prefix), width);
      if (next < kMax) {
        slot = static_cast<int16_t>(next++);
        if (next > (1 << width) && width < 12) ++width;
      } else {
        bits.Write(kClear, width);
        std::fill(table.begin(), table.end(), int16_t{-1});
        next = kEnd + 1;
        width = 9;
      }
      prefix = px;
    }
  }
  if (prefix >= 0) bits.Write(static_cast<unsigned>(prefix), width);
  bits.Write(kEnd, width);
  bits.Finish();
  o += ';';
  return o;
}

}  // namespace qtreport
