// Little-endian binary reading and writing, field by field. Every read is checked against the
// bytes left: a read past the end fails, leaves the value untouched and marks the reader failed,
// so a chain of reads can be checked once at the end (records are never read or written whole).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vl {

class ByteReader {
public:
    ByteReader(const void* data, size_t size) : p_(static_cast<const uint8_t*>(data)), size_(size) {}
    explicit ByteReader(const std::vector<uint8_t>& v) : ByteReader(v.data(), v.size()) {}

    size_t Remaining() const { return ok_ ? size_ - pos_ : 0; }
    size_t Position() const { return pos_; }
    bool Ok() const { return ok_; }
    bool AtEnd() const { return pos_ == size_; }
    void Fail() { ok_ = false; }

    template <typename T>
    bool Read(T& out) {
        static_assert(std::is_arithmetic_v<T>, "read records field by field");
        if (!Need(sizeof(T))) return false;
        T v;
        std::memcpy(&v, p_ + pos_, sizeof(T));  // the host is little-endian (x86-64, arm64)
        out = v;
        pos_ += sizeof(T);
        return true;
    }
    bool ReadI32(int32_t& v) { return Read(v); }
    bool ReadU32(uint32_t& v) { return Read(v); }
    bool ReadF64(double& v) { return Read(v); }
    // Reads an int32 into a plain int field.
    bool ReadInt(int& v) {
        int32_t t;
        if (!Read(t)) return false;
        v = t;
        return true;
    }
    bool ReadBytes(void* out, size_t n) {
        if (!Need(n)) return false;
        if (n == 0) return true;  // out may be the null data of an empty buffer
        std::memcpy(out, p_ + pos_, n);
        pos_ += n;
        return true;
    }
    bool ReadString(std::string& out, size_t n) {
        if (!Need(n)) return false;
        out.assign(reinterpret_cast<const char*>(p_ + pos_), n);
        pos_ += n;
        return true;
    }
    bool Skip(size_t n) {
        if (!Need(n)) return false;
        pos_ += n;
        return true;
    }
    // True when count items of itemSize bytes each can still be there (guards allocations).
    bool CanHold(uint64_t count, size_t itemSize) const {
        return ok_ && itemSize > 0 && count <= (size_ - pos_) / itemSize;
    }

private:
    bool Need(size_t n) {
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }
    const uint8_t* p_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
public:
    template <typename T>
    void Write(T v) {
        static_assert(std::is_arithmetic_v<T>, "write records field by field");
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        buf_.insert(buf_.end(), b, b + sizeof(T));
    }
    void WriteI32(int32_t v) { Write(v); }
    void WriteU32(uint32_t v) { Write(v); }
    void WriteF64(double v) { Write(v); }
    void WriteBytes(const void* p, size_t n) {
        if (n == 0) return;
        const uint8_t* b = static_cast<const uint8_t*>(p);
        buf_.insert(buf_.end(), b, b + n);
    }
    void WriteString(std::string_view s) { WriteBytes(s.data(), s.size()); }
    void WriteZeros(size_t n) { buf_.insert(buf_.end(), n, 0); }
    // Overwrites 4 bytes at an earlier position (sizes and counts written after the fact).
    void PatchU32(size_t pos, uint32_t v) { std::memcpy(buf_.data() + pos, &v, 4); }

    size_t Size() const { return buf_.size(); }
    const std::vector<uint8_t>& Bytes() const { return buf_; }
    std::vector<uint8_t> Take() { return std::move(buf_); }

private:
    std::vector<uint8_t> buf_;
};

static_assert(std::endian::native == std::endian::little, "the stored formats are little-endian");

}  // namespace vl
