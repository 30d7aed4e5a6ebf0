#include "render/nes_colours.h"

namespace {

// How much an emphasis bit darkens the two colour channels it does not
// emphasise, for each count of such bits (0-3) acting on a channel, in
// thousandths. The PPU attenuates the signal by about 0.816 for each bit
// (NESdev Wiki, "NTSC video", colour tint bits; "Colour emphasis": each bit
// emphasises one colour while darkening the other two), so a channel that
// two bits darken is multiplied by 0.816 twice.
constexpr int kAttenuation[4] = {1000, 816, 666, 543};

int Darkened(int channel, int bits) { return (channel * kAttenuation[bits] + 500) / 1000; }

// The entry the backdrop shows: pixel value 0 of every set. Entries 0 and
// 16 are one byte of the PPU's palette memory; the test ROM writes the
// sprite half first so that entry 0 is what stays there. A game that writes
// all 32 bytes in order ends with entry 16 instead, which the check warns of.
constexpr int kBackdropEntry = 0;

}  // namespace

Colour EmphasisedColour(Colour colour, int emphasis) {
  const bool red = (emphasis & 1) != 0;
  const bool green = (emphasis & 2) != 0;
  const bool blue = (emphasis & 4) != 0;
  // Each channel is darkened by every set bit but its own.
  const int onRed = int(green) + int(blue);
  const int onGreen = int(red) + int(blue);
  const int onBlue = int(red) + int(green);
  return RGBColour(Darkened(RedOf(colour), onRed), Darkened(GreenOf(colour), onGreen),
                   Darkened(BlueOf(colour), onBlue));
}

Colour NesColour(std::uint8_t index, const ColourLook& look, const NesView& view) {
  if (!view.on) return look.Of(index);
  const bool grey = look.greyscale || view.shows(ppu_mask::kGreyscale);
  const int emphasis = ppu_mask::EmphasisOf(view.ppumask);
  // Palette memory keeps six bits of each entry.
  const std::uint8_t v = static_cast<std::uint8_t>(index & (grey ? 0x30 : 0x3F));
  if (emphasis == 0) return (*look.master)[v];
  if (view.emphasis) return (*view.emphasis)[static_cast<std::size_t>(emphasis)][v];
  return EmphasisedColour((*look.master)[v], emphasis);
}

std::array<Colour, 4> ScreenSetColours(const clsPalette& palette, int set, const ColourLook& look,
                                       const NesView& view) {
  std::array<Colour, 4> colours{};
  for (int k = 0; k < 4; ++k) {
    const int entry = view.on && k == 0 ? kBackdropEntry : (set & 7) * 4 + k;
    colours[static_cast<std::size_t>(k)] =
        NesColour(palette.getPalette(static_cast<std::int16_t>(entry)), look, view);
  }
  return colours;
}

Colour BackdropColour(const clsPalette& palette, const ColourLook& look, const NesView& view) {
  return NesColour(palette.getPalette(view.on ? kBackdropEntry : 0), look, view);
}
