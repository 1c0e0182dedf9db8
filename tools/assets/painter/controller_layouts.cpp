#include "controller_layouts.h"

#include <cstdio>
#include <cstdlib>

namespace painter {

const ControlSpot& ControllerLayout::spot(const QString& key) const
{
    for (const ControlSpot& s : spots) {
        if (s.key == key)
            return s;
    }
    std::fprintf(stderr, "layout %s has no control %s\n", qPrintable(profile_key), qPrintable(key));
    std::abort();
}

const std::vector<ControllerLayout>& controller_layouts()
{
    // Boxes as the shipped controller profiles store them (the Game Boy, PlayStation,
    // Game Gear and Saturn values are already scaled to their picture frames).
    static const std::vector<ControllerLayout> layouts = {
        {"genesis", "segagenesis.png", QSize(1535, 1024), {
            {"up", "rect", 337, 384, 38, 38, ""},
            {"down", "rect", 337, 546, 38, 38, ""},
            {"left", "rect", 256, 465, 38, 38, ""},
            {"right", "rect", 418, 465, 38, 38, ""},
            {"x", "oval", 936, 446, 54, 54, "X"},
            {"y", "oval", 1021, 378, 54, 54, "Y"},
            {"z", "oval", 1108, 344, 54, 54, "Z"},
            {"a", "oval", 972, 589, 56, 56, "A"},
            {"b", "oval", 1066, 523, 56, 56, "B"},
            {"c", "oval", 1158, 476, 56, 56, "C"},
            {"start", "capsule", 767, 495, 92, 34, "START"},
        }},
        {"snes", "snes.png", QSize(1536, 1024), {
            {"l", "capsule", 364, 168, 170, 52, "L"},
            {"r", "capsule", 1174, 168, 170, 52, "R"},
            {"up", "oval", 432, 417, 30, 30, ""},
            {"down", "oval", 432, 539, 30, 30, ""},
            {"left", "oval", 371, 478, 30, 30, ""},
            {"right", "oval", 493, 478, 30, 30, ""},
            {"select", "pill", 704, 539, 60, 20, "SELECT"},
            {"start", "pill", 823, 539, 60, 20, "START"},
            {"y", "oval", 1002, 479, 50, 50, "Y"},
            {"x", "oval", 1088, 394, 50, 50, "X"},
            {"b", "oval", 1088, 565, 50, 50, "B"},
            {"a", "oval", 1170, 479, 50, 50, "A"},
        }},
        {"n64", "n64.png", QSize(1536, 1024), {
            {"up", "oval", 341, 417, 24, 24, ""},
            {"down", "oval", 341, 513, 24, 24, ""},
            {"left", "oval", 293, 465, 24, 24, ""},
            {"right", "oval", 389, 465, 24, 24, ""},
            {"start", "oval", 768, 420, 38, 38, "S"},
            {"z", "capsule", 778, 186, 132, 42, "Z"},
            {"b", "oval", 1018, 409, 38, 38, "B"},
            {"a", "oval", 1099, 508, 44, 44, "A"},
            {"cUp", "oval", 1184, 340, 34, 34, "C"},
            {"cLeft", "oval", 1145, 388, 34, 34, "C"},
            {"cRight", "oval", 1223, 388, 34, 34, "C"},
            {"cDown", "oval", 1184, 436, 34, 34, "C"},
        }},
        {"ps1", "ps1.png", QSize(1536, 1024), {
            {"l2", "capsule", 317.33, 90.67, 114.67, 45.33, "L2"},
            {"r2", "capsule", 1216.0, 90.67, 114.67, 45.33, "R2"},
            {"l1", "capsule", 370.67, 152.0, 130.67, 56.0, "L1"},
            {"r1", "capsule", 1162.67, 152.0, 130.67, 56.0, "R1"},
            {"up", "oval", 322.67, 404.0, 40.0, 40.0, ""},
            {"down", "oval", 322.67, 550.67, 40.0, 40.0, ""},
            {"left", "oval", 249.33, 477.33, 40.0, 40.0, ""},
            {"right", "oval", 396.0, 477.33, 40.0, 40.0, ""},
            {"select", "pill", 649.33, 558.67, 88.0, 37.33, "SELECT"},
            {"start", "pill", 836.0, 558.67, 98.67, 45.33, "START"},
            {"triangle", "oval", 1122.67, 402.67, 56.0, 56.0, "T"},
            {"square", "oval", 1049.33, 476.0, 56.0, 56.0, "S"},
            {"circle", "oval", 1196.0, 476.0, 56.0, 56.0, "O"},
            {"cross", "oval", 1122.67, 549.33, 56.0, 56.0, "X"},
        }},
        {"gameboy", "gameboy.png", QSize(1536, 1024), {
            {"up", "oval", 522.67, 652.0, 61.33, 61.33, ""},
            {"down", "oval", 522.67, 814.67, 61.33, 61.33, ""},
            {"left", "oval", 441.33, 733.33, 61.33, 61.33, ""},
            {"right", "oval", 604.0, 733.33, 61.33, 61.33, ""},
            {"b", "oval", 896.0, 737.33, 64.0, 64.0, "B"},
            {"a", "oval", 1006.67, 697.33, 64.0, 64.0, "A"},
            {"select", "pill", 693.33, 861.33, 114.67, 40.0, "SELECT"},
            {"start", "pill", 832.0, 873.33, 114.67, 40.0, "START"},
        }},
        {"gamegear", "gamegear.png", QSize(1402, 1122), {
            {"up", "oval", 181.09, 493.99, 55.5, 59.22, ""},
            {"down", "oval", 181.09, 640.48, 55.5, 59.22, ""},
            {"left", "oval", 112.45, 567.23, 55.5, 59.22, ""},
            {"right", "oval", 249.73, 567.23, 55.5, 59.22, ""},
            {"start", "oval", 1109.92, 345.95, 52.58, 56.1, "S"},
            {"1", "oval", 1074.87, 568.79, 73.02, 77.92, "1"},
            {"2", "oval", 1188.78, 484.64, 73.02, 77.92, "2"},
        }},
        {"saturn", "saturn.png", QSize(1402, 1122), {
            {"l", "capsule", 292.08, 205.7, 175.25, 68.57, "L"},
            {"r", "capsule", 1109.92, 205.7, 175.25, 68.57, "R"},
            {"up", "oval", 224.9, 509.57, 43.81, 46.75, ""},
            {"down", "oval", 224.9, 631.12, 43.81, 46.75, ""},
            {"left", "oval", 167.95, 570.35, 43.81, 46.75, ""},
            {"right", "oval", 281.86, 570.35, 43.81, 46.75, ""},
            {"start", "pill", 730.21, 665.41, 113.91, 46.75, "START"},
            {"y", "oval", 990.16, 520.48, 52.58, 56.1, "Y"},
            {"x", "oval", 1086.55, 469.06, 52.58, 56.1, "X"},
            {"z", "oval", 1182.94, 447.24, 52.58, 56.1, "Z"},
            {"a", "oval", 1003.31, 702.81, 58.42, 62.33, "A"},
            {"b", "oval", 1104.08, 649.83, 58.42, 62.33, "B"},
            {"c", "oval", 1201.92, 603.08, 58.42, 62.33, "C"},
        }},
    };
    return layouts;
}

}  // namespace painter
