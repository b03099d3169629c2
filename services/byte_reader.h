// A bounded little-endian reader over a range of a byte string. Every read checks that
// it stays inside the range; a read that would run past the end fails and leaves the
// position unchanged.
#pragma once

#include <cstring>

#include "platform/text_types.h"

namespace orl {

class ByteReader {
 public:
  // Reads data[begin, end); end is clamped to the data's size.
  ByteReader(const Bytes& data, size_t begin, size_t end)
      : data_(data), pos_(begin), end_(end < data.size() ? end : data.size()) {
    if (pos_ > end_) pos_ = end_;
  }

  size_t position() const { return pos_; }
  size_t remaining() const { return end_ - pos_; }

  bool Take(size_t n, Bytes* out) {
    if (n > remaining()) return false;
    out->assign(data_, pos_, n);
    pos_ += n;
    return true;
  }
  bool Skip(size_t n) {
    if (n > remaining()) return false;
    pos_ += n;
    return true;
  }
  bool U8(uint8_t* v) { return Little(v); }
  bool U16(uint16_t* v) { return Little(v); }
  bool U32(uint32_t* v) { return Little(v); }
  bool I32(int32_t* v) { return Little(v); }
  bool I64(int64_t* v) { return Little(v); }
  // 8-bit text (or raw bytes) behind an unsigned 16-bit length in bytes.
  bool ShortText(Bytes* out) {
    size_t start = pos_;
    uint16_t n;
    if (!U16(&n) || !Take(n, out)) {
      pos_ = start;
      return false;
    }
    return true;
  }

 private:
  template <typename T>
  bool Little(T* v) {
    if (sizeof(T) > remaining()) return false;
    uint64_t x = 0;
    for (size_t i = 0; i < sizeof(T); ++i) x |= uint64_t(uint8_t(data_[pos_ + i])) << (8 * i);
    *v = T(x);
    pos_ += sizeof(T);
    return true;
  }

  const Bytes& data_;
  size_t pos_;
  size_t end_;
};

}  // namespace orl
