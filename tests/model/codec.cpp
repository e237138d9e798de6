#include "codec.hpp"

namespace model {

uint8_t encodeChannel(float v) {
  if (isNaN(v) || v <= 0.0f) return 0;
  if (v >= kEncodeLimit) return 255;
  return static_cast<uint8_t>(roundToInt(v * kEncodeScale));  // 0 < p < 255, ties to even
}

}  // namespace model
