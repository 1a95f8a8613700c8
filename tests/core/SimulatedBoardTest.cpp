// The simulated board shares an image's parsed form between the boards made
// from it and keeps per board only what was written: boards stay apart, a
// partial write keeps the rest of the start value, and a board outlives the
// release of its image handle.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "grablib5/SimControl.h"
#include "hapsvc.h"
#include "hapsvc/HapControl.h"
#include "qvex/fg_records.h"

// The runtime's entries (an applet resolves them by name).
extern "C" {
// These are declared with C linkage so they bind to the runtime's unmangled names; this program
// calls the simulated board directly, without an applet in between.
void* Fg_InitHandle(const char* hapName, std::int32_t boardIndex, void* image);
std::int32_t Fg_getParameterIdByName(void* handle, const char* name);
std::int32_t Fg_setParameterWithType(void* handle, std::int32_t id, const void* value,
                                     std::uint32_t dma, std::int32_t typeCode);
std::int32_t Fg_getParameterWithType(void* handle, std::int32_t id, void* value, std::uint32_t dma,
                                     std::int32_t typeCode);
std::int32_t Fg_FreeGrabber(void* handle);
}

namespace {

// Per the expectations below, the gain parameter starts at 7 and the table holds four int32
// elements that all start at 9.
const std::string kImage =
    "QVEXHAP 1\n"
    "applet Board\n"
    "param Device1_Process0_Gain int32 7\n"
    "param Device1_Process0_Table int32array 4 9\n";

class SimulatedBoardTest : public ::testing::Test {
protected:
    // Resetting the simulation before each test clears the images, handles and counters that
    // earlier tests left behind.
    void SetUp() override { qvex::sim::reset(); }

    // Each call loads the same text from memory in mode 1 and yields a new handle, even though the
    // parse behind it is shared.
    HapHandle load() {
        return hapLoadFromMemory(kImage.data(), static_cast<std::uint32_t>(kImage.size()), 1);
    }

    // Looks the id up by name and reads with type code 1. On a failed read the EXPECT records a
    // failure and 0 comes back.
    static std::int32_t gain(void* board) {
        std::int32_t v = 0;
        EXPECT_EQ(Fg_getParameterWithType(
                      board, Fg_getParameterIdByName(board, "Device1_Process0_Gain"), &v, 0, 1),
                  0);
        return v;
    }

    // Reads the whole table through a record with element type 1, start 0 and count 4, passed with
    // type code 4096. For an untouched board the result is {9, 9, 9, 9}.
    static std::array<std::int32_t, 4> table(void* board) {
        std::array<std::int32_t, 4> v{};
        FieldAccessRecord r{1, 0, 4, v.data()};
        EXPECT_EQ(Fg_getParameterWithType(
                      board, Fg_getParameterIdByName(board, "Device1_Process0_Table"), &r, 0, 4096),
                  0);
        return v;
    }

    // The record is taken by value and its address passed, so each case builds one inline. The
    // status comes back unchanged for comparison.
    static std::int32_t setTable(void* board, FieldAccessRecord r) {
        return Fg_setParameterWithType(
            board, Fg_getParameterIdByName(board, "Device1_Process0_Table"), &r, 0, 4096);
    }
};

// Two loads of the same text give different handles whose imageOf is the same image, so the parse
// is shared.
TEST_F(SimulatedBoardTest, BoardsOfOneImageShareItsParseButNotTheirValues) {
    HapHandle first = load();
    HapHandle second = load();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(qvex::sim::hap::imageOf(first), qvex::sim::hap::imageOf(second));

    void* a = Fg_InitHandle("Board.hap", 0, first);
    void* b = Fg_InitHandle("Board.hap", 0, second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    const std::int32_t gain = 12;
    ASSERT_EQ(Fg_setParameterWithType(a, Fg_getParameterIdByName(a, "Device1_Process0_Gain"), &gain,
                                      0, 1),
              0);
    // The indexed write with type code 4098 puts the value 5 at index 2 and keeps the other start
    // values, which turns board a's table into {9, 9, 5, 9}.
    const IndexedIntValue one{5, 2};
    ASSERT_EQ(Fg_setParameterWithType(a, Fg_getParameterIdByName(a, "Device1_Process0_Table"), &one,
                                      0, 4098),
              0);

    EXPECT_EQ(this->gain(a), 12);
    EXPECT_EQ(table(a), (std::array<std::int32_t, 4>{9, 9, 5, 9}));
    // Board b, made from the same parsed image, still reads 7 and four 9s, so writes stay with the
    // board they were made on.
    EXPECT_EQ(this->gain(b), 7);
    EXPECT_EQ(table(b), (std::array<std::int32_t, 4>{9, 9, 9, 9}));

    // A board made after the writes starts from the image again.
    EXPECT_EQ(Fg_FreeGrabber(a), 0);
    // A new board from the first handle reads 7 again, so the earlier write to a never reached the
    // shared image.
    void* c = Fg_InitHandle("Board.hap", 0, first);
    EXPECT_EQ(this->gain(c), 7);
    EXPECT_EQ(Fg_FreeGrabber(c), 0);
    EXPECT_EQ(Fg_FreeGrabber(b), 0);
    hapRelease(first);
    hapRelease(second);
}

// These cases check that element types 1 and 2 are accepted at any start within bounds. Start 1
// with count 4 would reach index 4 of a four-element table and is refused with kIndexOutOfRange,
// writing nothing at all. Element type 3 is refused with kTypeMismatch.
TEST_F(SimulatedBoardTest, ArrayWritesOfEveryShapeOnAFreshBoard) {
    struct Case {
        const char* what;
        std::int32_t elementType;
        std::uint32_t start;
        std::array<std::int32_t, 4> elements;
        std::uint32_t count;
        std::int32_t result;
        std::array<std::int32_t, 4> after;
    };
    const Case cases[] = {
        {"whole table", 1, 0, {1, 2, 3, 4}, 4, 0, {1, 2, 3, 4}},
        {"head", 2, 0, {1, 2}, 2, 0, {1, 2, 9, 9}},
        {"tail", 1, 2, {3, 4}, 2, 0, {9, 9, 3, 4}},
        {"past the end", 1, 1, {1, 2, 3, 4}, 4, qvex::sim::kIndexOutOfRange, {9, 9, 9, 9}},
        {"64-bit elements", 3, 0, {1, 2, 3, 4}, 4, qvex::sim::kTypeMismatch, {9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh image and board, so every after-array is measured from the start
        // value 9.
        HapHandle image = load();
        void* board = Fg_InitHandle("Board.hap", 0, image);
        // The record points into a local copy of the elements, not into the const case.
        auto elements = c.elements;
        EXPECT_EQ(
            setTable(board, FieldAccessRecord{c.elementType, c.start, c.count, elements.data()}),
            c.result);
        EXPECT_EQ(table(board), c.after);
        EXPECT_EQ(Fg_FreeGrabber(board), 0);
        hapRelease(image);
    }
}

// After hapRelease the handle no longer maps to an image, yet the board still reads its start
// values 7 and four 9s. The board keeps what it needs from the parse on its own.
TEST_F(SimulatedBoardTest, ABoardOutlivesTheReleaseOfItsImage) {
    HapHandle image = load();
    void* board = Fg_InitHandle("Board.hap", 0, image);
    hapRelease(image);
    EXPECT_EQ(qvex::sim::hap::imageOf(image), nullptr);
    EXPECT_EQ(gain(board), 7);
    EXPECT_EQ(table(board), (std::array<std::int32_t, 4>{9, 9, 9, 9}));
    EXPECT_EQ(Fg_FreeGrabber(board), 0);
}

}  // namespace
