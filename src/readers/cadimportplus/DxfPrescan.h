// Makes a text drawing safe for dxflib's reader, which trusts the file: count groups that size
// its arrays are taken at their word, lines longer than its line buffer split a group in two and
// a blank real value leaves its number unset.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace cadplus {

// dxflib reads lines into a buffer of this many bytes (the terminating zero included).
constexpr size_t kLibraryLineBuffer = 1024;

// The drawing as the library should see it: one group code per line written as the integer the
// library would read from it, every line cut to fit the buffer with its line end, and every count
// group that sizes one of the library's arrays (LWPOLYLINE 90, SPLINE 72/73/74, LEADER 76,
// LTYPE 73) set to the number of its items in the record, once, ahead of the first item (a
// record without its count group gets one there, so its items are not lost; one without items
// either gets a count of 0 after its type), and every blank real value written as 0.
std::string PrepareForLibrary(std::string_view data);

// Memory whose pages the system puts in place as it is handed out, in one go: far cheaper than a
// fault per page when a large buffer is first written. Below a megabyte (and under
// AddressSanitizer, which watches the heap), the heap's.
template <class T>
struct PopulatedAllocator {
    using value_type = T;
    PopulatedAllocator() = default;
    template <class U>
    PopulatedAllocator(const PopulatedAllocator<U>&) {}
#if defined(__SANITIZE_ADDRESS__)
    static constexpr size_t kMappedBytes = SIZE_MAX;
#else
    static constexpr size_t kMappedBytes = size_t{1} << 20;
#endif
    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMappedBytes) return std::allocator<T>().allocate(n);
        void* p =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMappedBytes)
            std::allocator<T>().deallocate(p, n);
        else
            ::munmap(p, bytes);
    }
    template <class U>
    bool operator==(const PopulatedAllocator<U>&) const {
        return true;
    }
};

// The prepared drawing in such memory.
using PreparedText = std::basic_string<char, std::char_traits<char>, PopulatedAllocator<char>>;
void PrepareForLibrary(std::string_view data, PreparedText& out);

// True for the binary form of the format (which this reader does not take).
bool IsBinaryDxf(std::string_view data);

}  // namespace cadplus
