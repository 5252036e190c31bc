// Helpers of the PassBook tests: hand-written byte fixtures, streams over bytes, field-by-field
// comparison of layer records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "interfaces/ParamRecords.h"

namespace pbtest {

// Appends little-endian fields in the order a test spells them out.
struct Bytes {
    // The bytes built so far; each appender returns *this so a fixture can be written as one
    // chain.
    std::vector<uint8_t> b;
    // Copies the value's bytes as they lie in memory: four for i32, eight for f64.
    Bytes& i32(int32_t v) {
        uint8_t t[4];
        std::memcpy(t, &v, 4);
        b.insert(b.end(), t, t + 4);
        return *this;
    }
    Bytes& f64(double v) {
        uint8_t t[8];
        std::memcpy(t, &v, 8);
        b.insert(b.end(), t, t + 8);
        return *this;
    }
    // Appends the characters as they are, with no length and no terminator.
    Bytes& raw(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // A length-prefixed string: the byte count as an i32 (UTF-8 bytes, not characters), followed
    // by the bytes themselves.
    Bytes& str(const std::string& s) {
        i32(static_cast<int32_t>(s.size()));
        return raw(s);
    }
    // Concatenates another fixture, so shared pieces can be built once and reused.
    Bytes& add(const Bytes& o) {
        b.insert(b.end(), o.b.begin(), o.b.end());
        return *this;
    }
    size_t size() const { return b.size(); }
};

// A temporary stream holding the bytes, positioned at the start.
inline FILE* StreamOf(const std::vector<uint8_t>& bytes) {
    // The bytes are written, then the stream is rewound so a reader starts at byte 0; an empty
    // vector skips the write and gives an empty stream. The caller owns the stream and closes it.
    FILE* f = std::tmpfile();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

// Flushes pending writes and rewinds first, so the whole content is read whatever the current
// position; the stream is left at its end.
inline std::vector<uint8_t> StreamBytes(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::vector<uint8_t> out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
    return out;
}

// The trace names the laser, so a failing field reports which of the four lasers it came from.
inline void ExpectLaser(const SLayerLaser& a, const SLayerLaser& b, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(a.ENABLE, b.ENABLE);
    EXPECT_EQ(a.FREQ, b.FREQ);
    EXPECT_EQ(a.POWER_MIN, b.POWER_MIN);
    EXPECT_EQ(a.POWER_MAX, b.POWER_MAX);
}

// Compares the layer header and, for the cut and sweep blocks, both lasers plus the block's own
// speed and shape fields, one expectation each so every difference is reported.
inline void ExpectSameLayer(const SLayerParam& a, const SLayerParam& b) {
    EXPECT_EQ(a.COLOR, b.COLOR);
    EXPECT_EQ(a.bImageLayer, b.bImageLayer);
    EXPECT_EQ(a.WORK_TYPE, b.WORK_TYPE);
    EXPECT_EQ(a.OUTPUT, b.OUTPUT);
    EXPECT_EQ(a.BLOW, b.BLOW);
    ExpectLaser(a.cut.laser[0], b.cut.laser[0], "cut laser 1");
    ExpectLaser(a.cut.laser[1], b.cut.laser[1], "cut laser 2");
    EXPECT_EQ(a.cut.CUT_SPEED, b.cut.CUT_SPEED);
    EXPECT_EQ(a.cut.CUT_JOINT_LEN, b.cut.CUT_JOINT_LEN);
    ExpectLaser(a.sweep.laser[0], b.sweep.laser[0], "sweep laser 1");
    ExpectLaser(a.sweep.laser[1], b.sweep.laser[1], "sweep laser 2");
    EXPECT_EQ(a.sweep.SWEEP_SPEED, b.sweep.SWEEP_SPEED);
    EXPECT_EQ(a.sweep.SWEEP_TYPE, b.sweep.SWEEP_TYPE);
    EXPECT_EQ(a.sweep.SWEEP_DPI, b.sweep.SWEEP_DPI);
    EXPECT_EQ(a.sweep.SWEEP_INCLINE_LEN, b.sweep.SWEEP_INCLINE_LEN);
}

}  // namespace pbtest

#include <memory>

#include "params/passbook/core/LayerSet.h"

namespace pbtest {

// A layer set as the plug-in makes it, with synchronisation through IShapeColours only.
class LayerSet : public passbook::CLayerSet {
public:
    using CLayerSet::CLayerSet;
    // Any use of the shape-list path fails the test, so shapes can only reach this set through
    // SyncWith and an IShapeColours.
    void SyncWithShapes(const CShapeList*) override { ADD_FAILURE() << "tests synchronise through SyncWith"; }
};

// Shapes given as (colour, image) pairs.
class ShapeColours : public passbook::IShapeColours {
public:
    ShapeColours(std::initializer_list<std::pair<COLORREF, bool>> shapes) : shapes_(shapes) {}
    explicit ShapeColours(std::vector<std::pair<COLORREF, bool>> shapes) : shapes_(std::move(shapes)) {}
    int Count() override { return static_cast<int>(shapes_.size()); }
    // Reports whether shape i is an image through the reference and returns its colour; i must lie
    // in 0..Count()-1.
    COLORREF ColourAt(int i, bool& image) override {
        image = shapes_[static_cast<size_t>(i)].second;
        return shapes_[static_cast<size_t>(i)].first;
    }

private:
    std::vector<std::pair<COLORREF, bool>> shapes_;
};

}  // namespace pbtest
