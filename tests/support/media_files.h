#pragma once
// Small picture files made in a test: hand-written GIFs with chosen delays, pictures written
// by libvips, and pixel access.
#include <vips/vips8>

#include <QImage>
#include <QRect>
#include <QSize>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorodiv::test {

// Four-colour palette of the hand-written GIFs: red, green, blue, white.
inline constexpr std::array<std::array<int, 3>, 4> PALETTE{
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};

struct GifFrame {
    int colour = 0;               // palette index filling the frame
    std::optional<int> delay_cs;  // graphic control block with this delay, or none
};

// A minimal GIF89a with a global four-colour palette and one full-size image per frame. The
// LZW stream sends a clear code after every two pixels, so every code stays three bits wide.
std::string make_gif(int width, int height, const std::vector<GifFrame>& frames);

// A GIF of the given logical screen with `frames` images that each declare the rect `image` but
// carry no pixels (a clear code and the end code): a few bytes a frame, however large the
// picture it declares. A decoder that believes the declaration allocates it all.
std::string make_declared_gif(QSize screen, QRect image, int frames);

// A solid sRGB picture.
vips::VImage solid(int width, int height, std::array<int, 3> rgb);

// An animated GIF written by libvips: one solid frame per colour with the given delays (ms).
void save_vips_gif(const std::filesystem::path& path, int width, int height,
                   const std::vector<std::array<int, 3>>& colours, const std::vector<int>& delays);

void save_jpeg(const std::filesystem::path& path, int width, int height);

std::array<int, 4> rgba_at(const QImage& image, int x, int y);

}  // namespace zorodiv::test
