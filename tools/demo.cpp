// The section registry and the output helpers the sections share.
#include "demo.hpp"

#include <cinttypes>
#include <cstdio>

namespace unorm8_rgx::demo {

// Holds the list that section sources add themselves to during static initialization, and turns
// texels, results and slot numbers into the text the sections print. The list is a local static
// built on first use, so a registration finds it whatever order the sources are initialized in.
// Sections stay in registration order here, not sorted by their order field.
std::vector<Section>& registeredSections() {
  static std::vector<Section> sections;
  return sections;
}

SectionRegistration::SectionRegistration(Section section) { registeredSections().push_back(std::move(section)); }

void fillPattern(OwnedImage& image) {
  for (int32_t z = 0; z < image.depth(); ++z) {
    for (int32_t y = 0; y < image.height(); ++y) {
      for (int32_t x = 0; x < image.width(); ++x) {
        uint8_t* t = image.texel(x, y, z);
        // The cast keeps the low eight bits: x = 7 gives 252, while x = 8 gives 288, which is
        // stored as 32.
        t[0] = static_cast<uint8_t>(36 * x);
        t[1] = static_cast<uint8_t>(85 * y + 17 * z);
      }
    }
  }
}

std::string texelHex(const uint8_t* texel) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x", texel[0], texel[1]);
  return text;
}

void printImage(const OwnedImage& image) {
  for (int32_t y = 0; y < image.height(); ++y) {
    std::printf("  y=%" PRId32 " ", y);
    for (int32_t x = 0; x < image.width(); ++x) std::printf(" %s", texelHex(image.texel(x, y)).c_str());
    std::printf("\n");
  }
}

std::string floatsText(const float* v, int count) {
  std::string text = "(";
  for (int i = 0; i < count; ++i) {
    char number[32];
    // Five significant digits print 128/255 as 0.50196. The separator shares the 32-character
    // buffer with the number.
    std::snprintf(number, sizeof number, "%s%.5g", i == 0 ? "" : ", ", static_cast<double>(v[i]));
    text += number;
  }
  text += ')';
  return text;
}

std::string intsText(const int32_t* v, int count) {
  std::string text = "(";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(v[i]);
  }
  text += ')';
  return text;
}

std::string vectorText(__m128 v) {
  float lanes[4];
  _mm_storeu_ps(lanes, v);
  return floatsText(lanes, 4);
}

std::string vectorText(__m128i v) {
  int32_t lanes[4];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), v);
  return intsText(lanes, 4);
}

std::string slotText(Table table, unsigned slot) {
  return (table == Table::Transposed ? "[slot " : "[plain slot ") + std::to_string(slot) + "]";
}

// On true the caller must skip its call; on false nothing is printed and the result line is left
// to the caller.
bool reportEmptySlot(const void* routine, const char* what, Table table, unsigned slot) {
  if (routine != nullptr) return false;
  std::printf("  %-46s %-12s empty slot\n", what, slotText(table, slot).c_str());
  return true;
}

}  // namespace unorm8_rgx::demo
