// Simulated SDK runtime. One Board per runtime handle holds the design
// parameters of the applet's image with their current values; every call is
// recorded in order. The runtime's functions are here, compiled once; each
// library of the runtime, the full one and the variants that lack functions,
// exports its share of them (RuntimeExports.cpp).
#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "grablib5/RuntimeCalls.h"
#include "grablib5/SimControl.h"
#include "hapsvc/HapControl.h"

namespace qvex::sim {
namespace {

// The runtime's own parameters, which applets set and read by their SDK ids;
// tests force their results by these names.
struct RuntimeParameter {
    std::int32_t id;
    const char* name;
};
// The SDK ids the applets pass for runtime parameters, and the names that forceResult and
// presetValue use for them. Both lookups below scan this short table linearly.
constexpr RuntimeParameter kRuntimeParameters[] = {
    {600, "FG_TIMEOUT"},     {601, "FG_APC_STOP_TIMEOUT"}, {3050, "FG_NR_OF_DMAS"},
    {3060, "FG_NR_OF_CAMS"}, {3070, "FG_NR_OF_PROCESSES"}, {3080, "FG_DMA_PORT"},
    {3090, "FG_CAM_PORT"},   {5210, "FG_TRANSFER_LEN"},    {24092, "FG_DMASTATUS"}};

// Null means the id is not a runtime parameter, which sends a set or get on to the
// design-parameter lookup.
const char* runtimeParameterName(std::int32_t id) {
    for (const auto& r : kRuntimeParameters) {
        if (r.id == id) {
            return r.name;
        }
    }
    return nullptr;
}

// Lets presetValue tell a runtime parameter's name apart from a design parameter's, so the preset
// goes to runtimeValues.
std::optional<std::int32_t> runtimeParameterId(const std::string& name) {
    for (const auto& r : kRuntimeParameters) {
        if (name == r.name) {
            return r.id;
        }
    }
    return std::nullopt;
}

// Owns everything a built tree points into. Deques keep element addresses stable while nodes,
// texts and child lists are appended, so the raw pointers stored in the nodes (displayName, name,
// children) stay valid for as long as the board lives.
struct Tree {
    std::deque<ParameterInfoNode> nodes;
    std::deque<std::string> texts;
    std::deque<std::vector<ParameterInfoNode*>> childLists;
    ParameterInfoNode* root = nullptr;

    // Copies the string into `texts` and returns that copy's buffer, which lives as long as the
    // Tree.
    char* text(const std::string& s) {
        texts.push_back(s);
        return texts.back().data();
    }
};

// What every board of one image shares, made at the image's first board:
// parameter indexes by name and the number of the highest design process.
struct ImageIndex {
    // Keys are string_views into the image's parameter names, so the index depends on the Image
    // outliving it; reset() leaves `indexes` in place.
    std::unordered_map<std::string_view, std::size_t> byName;
    // Largest processOf result over all parameter names, starting from 0.
    int highestProcess = 0;
};

// The runtime handle is this object's address; boardOf finds a board by comparing pointers.
struct Board {
    std::int32_t boardIndex = 0;
    std::string hapName;
    const Image* image = nullptr;  // parsed once per process by the image service
    const ImageIndex* index = nullptr;
    // The values written since creation; a parameter never written holds its
    // start value from the image.
    std::vector<std::optional<Value>> written;
    // Current runtime-parameter values keyed by SDK id, seeded by createBoard and then changed by
    // presets and by integer sets.
    std::map<std::int32_t, std::int64_t> runtimeValues;
    // The last negative result of a parameter call or configured function; Fg_getLastErrorNumber
    // returns it.
    std::int32_t lastError = 0;
    // Strings allocated by gets with type code 22, released one at a time by
    // Fg_freeParameterStringWithType or all at once by Fg_FreeGrabber.
    std::set<char*> handedOut;
    // Built at the first Fg_getParameterInfo on port 0 and reused after that.
    std::unique_ptr<Tree> tree;
};

struct ForcedKey {
    std::string name;
    Direction direction;
    // Orders by name, then by direction, so one name can hold separate set and get results in a
    // std::map.
    bool operator<(const ForcedKey& o) const {
        return name != o.name ? name < o.name : direction < o.direction;
    }
};

// What configured() returns instead of the normal result; errorNumber becomes the board's
// lastError only when result is negative.
struct FunctionResult {
    std::int32_t result;
    std::int32_t errorNumber;
};

// One per process. The mutex guards every field, and the helpers in the anonymous namespace expect
// the caller to hold it.
struct State {
    std::mutex mutex;
    std::vector<Call> journal;
    // value() and designId() read back(), the newest live board.
    std::vector<std::unique_ptr<Board>> boards;  // live boards, oldest first
    std::map<std::string, Value> presets;
    std::map<ForcedKey, std::int32_t> forced;
    std::map<std::string, FunctionResult> results;
    bool failCreation = false;
    // Returned by Fg_getLastErrorNumber for a null handle, which is the handle a failed creation
    // yields.
    std::int32_t creationError = kDefaultCreationError;
    // Kept apart from treeOverride so that an override can be null, making Fg_getParameterInfo
    // return null for every handle.
    bool treeOverridden = false;
    ParameterInfoNode* treeOverride = nullptr;
    bool quiet = false;         // keep no journal
    bool arrayElements = true;  // journal the elements of array accesses
    // Keyed by image address; kept across reset() and across freed boards.
    std::map<const Image*, ImageIndex> indexes;
};

State& state() {
    static State s;
    return s;
}

// Linear search; null for any pointer that is not a live board, a freed one included.
Board* boardOf(void* handle) {
    for (auto& b : state().boards) {
        if (b.get() == handle) {
            return b.get();
        }
    }
    return nullptr;
}

// A design id is kFirstDesignId plus the parameter's position in the image.
std::int32_t idOfIndex(std::size_t index) {
    return kFirstDesignId + static_cast<std::int32_t>(index);
}

// Inverts idOfIndex: with three parameters, kFirstDesignId + 2 gives index 2, while kFirstDesignId
// + 3 or any id below the base gives nothing.
std::optional<std::size_t> indexOfId(const Board& b, std::int32_t id) {
    if (id < kFirstDesignId) {
        return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(id - kFirstDesignId);
    if (index >= b.written.size()) {
        return std::nullopt;
    }
    return index;
}

const Value& currentValue(const Board& b, std::size_t index) {
    const auto& w = b.written[index];
    // A parameter that was never written reads its start value directly, with no copy.
    return w ? *w : b.image->parameters[index].start;
}

// The value to change in place: a copy of the start value at the first write.
Value& writableValue(Board& b, std::size_t index) {
    // Copy on write: the start value is copied in at the first write, and later writes change that
    // copy.
    auto& w = b.written[index];
    if (!w) {
        w = b.image->parameters[index].start;
    }
    return *w;
}

// Writes a preset into a board, when the board has the parameter and the
// value's kind matches; a runtime parameter takes an integer of either width.
void applyPreset(Board& b, const std::string& name, const Value& v) {
    if (const auto id = runtimeParameterId(name)) {
        // A runtime parameter takes an int32 or int64 preset; a preset of any other kind is
        // ignored.
        if (const auto* v32 = std::get_if<std::int32_t>(&v)) {
            b.runtimeValues[*id] = *v32;
        } else if (const auto* v64 = std::get_if<std::int64_t>(&v)) {
            b.runtimeValues[*id] = *v64;
        }
        return;
    }
    const auto it = b.index->byName.find(name);
    // A design preset is applied only when its variant alternative matches the current value's, so
    // a double preset for an int32 parameter is ignored; an unknown name is ignored as well.
    if (it != b.index->byName.end() && currentValue(b, it->second).index() == v.index()) {
        writableValue(b, it->second) = v;
    }
}

const ImageIndex& indexOf(const Image& image) {
    // The index is built only for the image's first board; later boards get the existing entry
    // because `made` is false.
    auto [it, made] = state().indexes.try_emplace(&image);
    if (made) {
        auto& index = it->second;
        for (std::size_t i = 0; i < image.parameters.size(); ++i) {
            // emplace keeps the first entry for a repeated name, so a name that appears twice
            // resolves to its first parameter.
            index.byName.emplace(image.parameters[i].name, i);
            index.highestProcess =
                std::max(index.highestProcess, processOf(image.parameters[i].name));
        }
    }
    return it->second;
}

std::unique_ptr<Board> createBoard(const Image& image, const char* hapName,
                                   std::int32_t boardIndex) {
    auto b = std::make_unique<Board>();
    b->boardIndex = boardIndex;
    b->hapName = hapName == nullptr ? "" : hapName;
    b->image = &image;
    b->index = &indexOf(image);
    b->written.resize(image.parameters.size());
    const int highestProcess = b->index->highestProcess;
    // At least one: highestProcess 0 gives 1 DMA, 1 camera and 1 process; highestProcess 3 gives
    // 3, 3 and 4.
    const std::int64_t cameras = std::max(1, highestProcess);
    // Start values of the runtime parameters. Gets of 3080 and 3090 return the DMA argument
    // instead of these stored values.
    b->runtimeValues = {
        {600, 1000000}, {601, 0},  {3050, cameras}, {3060, cameras}, {3070, highestProcess + 1},
        {3080, 0},      {3090, 0}, {5210, 0},       {24092, 0}};
    // Applied after the defaults so a preset wins; a preset made after creation reaches live
    // boards through presetValue.
    for (const auto& [name, v] : state().presets) {
        applyPreset(*b, name, v);
    }
    return b;
}

bool journaling() {
    return !state().quiet;
}

// Nothing is kept while quiet.
void record(Call&& call) {
    if (journaling()) {
        state().journal.push_back(std::move(call));
    }
}

std::optional<std::int32_t> forcedResult(const char* name, Direction d) {
    // Returns early on an empty map, so the usual case does not build a ForcedKey with its string
    // copy on every call.
    if (state().forced.empty()) {
        return std::nullopt;
    }
    const auto it = state().forced.find({name, d});
    if (it == state().forced.end()) {
        return std::nullopt;
    }
    return it->second;
}

// Builds a two-level tree: a root category, one process category per process in first-seen order,
// and under each one a value leaf for each of its parameters, in image order. Leaves carry the
// design ids, so they match indexOfId.
ParameterInfoNode* buildTree(Board& b) {
    b.tree = std::make_unique<Tree>();
    auto& t = *b.tree;
    auto newNode = [&t](std::int32_t kind, const std::string& displayName) {
        auto& n = t.nodes.emplace_back();
        // Zeroes every field, pointers and the value union included, before the defaults; `next`
        // stays null, so this tree has no successor links.
        std::memset(&n, 0, sizeof n);
        n.kind = kind;
        n.displayName = t.text(displayName);
        n.access = 3;
        n.rangeClass = 1;
        n.visible = 1;
        return &n;
    };
    // childCount and children are refreshed after each push_back because the push can reallocate
    // the vector; the vector itself sits in the childLists deque, so its address holds.
    auto addChild = [&t](ParameterInfoNode* parent, ParameterInfoNode* child,
                         std::vector<ParameterInfoNode*>& list) {
        child->indexInParent = static_cast<std::int32_t>(list.size());
        list.push_back(child);
        parent->value.category.childCount = static_cast<std::int32_t>(list.size());
        parent->value.category.children = list.data();
        parent->value.category.nextChildIndex = static_cast<std::int32_t>(list.size());
        (void)t;
    };
    auto* root = newNode(0, "Device1");
    // A reference into the deque stays valid while more child lists are appended.
    auto& rootChildren = t.childLists.emplace_back();
    // The map is sorted by process number, so processOrder records the order in which processes
    // were first seen.
    std::map<int, std::pair<ParameterInfoNode*, std::vector<ParameterInfoNode*>*>> processes;
    std::vector<int> processOrder;
    for (std::size_t i = 0; i < b.image->parameters.size(); ++i) {
        const auto& p = b.image->parameters[i];
        const int process = processOf(p.name);
        if (processes.find(process) == processes.end()) {
            auto* category = newNode(0, "Process" + std::to_string(process));
            category->depth = 1;
            category->parentName = root->displayName;
            processes[process] = {category, &t.childLists.emplace_back()};
            processOrder.push_back(process);
        }
        // Kind by Value alternative: int32 stays 11, int64 becomes 12, double 6, string 5, int32
        // array 13.
        std::int32_t kind = 11;
        switch (p.start.index()) {
            case 1:
                kind = 12;
                break;
            case 2:
                kind = 6;
                break;
            case 3:
                kind = 5;
                break;
            case 4:
                kind = 13;
                break;
            default:
                break;
        }
        auto* leaf = newNode(kind, p.name);
        leaf->name = t.text(p.name);
        leaf->id = idOfIndex(i);
        // Limits come from the image when it has them, else 0 up to the type's maximum. Integers
        // get step 1; a double's step stays 0 from the memset.
        if (kind == 11) {
            leaf->value.int32Limits.minimum =
                p.hasLimits ? static_cast<std::int32_t>(p.minimum) : 0;
            leaf->value.int32Limits.maximum = p.hasLimits
                                                  ? static_cast<std::int32_t>(p.maximum)
                                                  : std::numeric_limits<std::int32_t>::max();
            leaf->value.int32Limits.step = 1;
        } else if (kind == 12) {
            leaf->value.int64Limits.minimum =
                p.hasLimits ? static_cast<std::int64_t>(p.minimum) : 0;
            leaf->value.int64Limits.maximum = p.hasLimits
                                                  ? static_cast<std::int64_t>(p.maximum)
                                                  : std::numeric_limits<std::int64_t>::max();
            leaf->value.int64Limits.step = 1;
        } else if (kind == 6) {
            leaf->value.doubleLimits.minimum = p.hasLimits ? p.minimum : 0.0;
            leaf->value.doubleLimits.maximum =
                p.hasLimits ? p.maximum : std::numeric_limits<double>::max();
        }
        auto& [category, list] = processes[process];
        addChild(category, leaf, *list);
    }
    // Process categories are attached to the root only after all leaves are placed, in first-seen
    // order.
    for (const int process : processOrder) {
        addChild(root, processes[process].first, rootChildren);
    }
    t.root = root;
    return root;
}

// Decodes the caller's value for the journal, by type code.
Value decode(std::int32_t typeCode, const void* value, std::uint32_t* index) {
    // A null value is journaled as 0.
    if (value == nullptr) {
        return std::int32_t{0};
    }
    // Codes 1/2 read 4 bytes, 3/4 read 8, 5 reads a double, 6 reads NUL-terminated text, and 4096
    // and 4098 read the array records and also set *index. Any other code journals 0 and leaves
    // *index alone.
    switch (typeCode) {
        case 1:
        case 2: {
            std::int32_t v;
            std::memcpy(&v, value, sizeof v);
            return v;
        }
        case 3:
        case 4: {
            std::int64_t v;
            std::memcpy(&v, value, sizeof v);
            return v;
        }
        case 5: {
            double v;
            std::memcpy(&v, value, sizeof v);
            return v;
        }
        case 6:
            return std::string(static_cast<const char*>(value));
        case 4096: {
            FieldAccessRecord r;
            std::memcpy(&r, value, sizeof r);
            *index = r.startIndex;
            std::vector<std::int32_t> elements;
            // Elements are copied only when arrayElements is on and the record holds int32-sized
            // data; otherwise an empty vector is journaled, with the start index still set.
            if (state().arrayElements && r.data != nullptr && r.count > 0 &&
                (r.elementType == 1 || r.elementType == 2)) {
                elements.resize(r.count);
                std::memcpy(elements.data(), r.data, std::size_t{r.count} * sizeof(std::int32_t));
            }
            return elements;
        }
        case 4098: {
            IndexedIntValue v;
            std::memcpy(&v, value, sizeof v);
            *index = v.index;
            return std::vector<std::int32_t>{v.value};
        }
        default:
            return std::int32_t{0};
    }
}

// Stores the caller's value in a parameter; the result code.
std::int32_t store(Value& target, std::int32_t typeCode, const void* value) {
    // The type code must match the stored alternative, so a set never changes a parameter's kind.
    // Text is copied from the caller's NUL-terminated string.
    switch (target.index()) {
        case 0:
            if (typeCode != 1 && typeCode != 2) {
                return kTypeMismatch;
            }
            std::memcpy(&std::get<0>(target), value, sizeof(std::int32_t));
            return 0;
        case 1:
            if (typeCode != 3 && typeCode != 4) {
                return kTypeMismatch;
            }
            std::memcpy(&std::get<1>(target), value, sizeof(std::int64_t));
            return 0;
        case 2:
            if (typeCode != 5) {
                return kTypeMismatch;
            }
            std::memcpy(&std::get<2>(target), value, sizeof(double));
            return 0;
        case 3:
            if (typeCode != 6) {
                return kTypeMismatch;
            }
            std::get<3>(target) = static_cast<const char*>(value);
            return 0;
        case 4: {
            auto& array = std::get<4>(target);
            if (typeCode == 4098) {
                IndexedIntValue v;
                std::memcpy(&v, value, sizeof v);
                // An index past the end returns kIndexOutOfRange and leaves the array as it was.
                if (v.index >= array.size()) {
                    return kIndexOutOfRange;
                }
                array[v.index] = v.value;
                return 0;
            }
            if (typeCode != 4096) {
                return kTypeMismatch;
            }
            FieldAccessRecord r;
            std::memcpy(&r, value, sizeof r);
            if ((r.elementType != 1 && r.elementType != 2) || r.data == nullptr) {
                return kTypeMismatch;
            }
            // Summed in 64 bits, so startIndex + count cannot wrap. With startIndex 2 and count 3
            // on a 4-element array the sum is 5 > 4, so it is out of range and nothing is copied.
            if (std::uint64_t{r.startIndex} + r.count > array.size()) {
                return kIndexOutOfRange;
            }
            std::memcpy(array.data() + r.startIndex, r.data,
                        std::size_t{r.count} * sizeof(std::int32_t));
            return 0;
        }
        default:
            return kTypeMismatch;
    }
}

// Copies a parameter's value to the caller; the result code.
// A design value written through the runtime. A first write of a whole
// array (the lookup tables at every start) takes the caller's elements
// without a copy of the start value first.
std::int32_t storeDesignValue(Board& b, std::size_t index, std::int32_t typeCode,
                              const void* value) {
    auto& w = b.written[index];
    const auto* start = std::get_if<std::vector<std::int32_t>>(&b.image->parameters[index].start);
    // The shortcut is taken only for an unwritten array parameter when the record covers it whole
    // (startIndex 0, count equal to the size) with int32-sized data. Partial or mismatched records
    // go through the copy-then-store path.
    if (!w && start != nullptr && typeCode == 4096) {
        FieldAccessRecord r;
        std::memcpy(&r, value, sizeof r);
        if ((r.elementType == 1 || r.elementType == 2) && r.data != nullptr && r.startIndex == 0 &&
            r.count == start->size()) {
            const auto* elements = static_cast<const std::int32_t*>(r.data);
            w = std::vector<std::int32_t>(elements, elements + r.count);
            return 0;
        }
    }
    // If store refuses, the copy made by writableValue stays in `written`; it equals the start
    // value, so reads do not change.
    return store(writableValue(b, index), typeCode, value);
}

// Mirrors store: the type code must match the stored alternative, and array records are checked in
// the same way before copying out.
std::int32_t load(Board& b, const Value& source, std::int32_t typeCode, void* value) {
    switch (source.index()) {
        case 0:
            if (typeCode != 1 && typeCode != 2) {
                return kTypeMismatch;
            }
            std::memcpy(value, &std::get<0>(source), sizeof(std::int32_t));
            return 0;
        case 1:
            if (typeCode != 3 && typeCode != 4) {
                return kTypeMismatch;
            }
            std::memcpy(value, &std::get<1>(source), sizeof(std::int64_t));
            return 0;
        case 2:
            if (typeCode != 5) {
                return kTypeMismatch;
            }
            std::memcpy(value, &std::get<2>(source), sizeof(double));
            return 0;
        case 3: {
            const auto& text = std::get<3>(source);
            if (typeCode == 6) {
                // Copies the text and its terminator into the caller's buffer.
                std::memcpy(value, text.c_str(), text.size() + 1);
                return 0;
            }
            if (typeCode == 22) {
                // Type code 22 hands out a heap copy: its pointer is written into the caller's
                // value and the copy is tracked in handedOut until freed.
                auto* copy = new char[text.size() + 1];
                std::memcpy(copy, text.c_str(), text.size() + 1);
                b.handedOut.insert(copy);
                std::memcpy(value, &copy, sizeof copy);
                return 0;
            }
            return kTypeMismatch;
        }
        case 4: {
            const auto& array = std::get<4>(source);
            if (typeCode == 4098) {
                IndexedIntValue v;
                std::memcpy(&v, value, sizeof v);
                if (v.index >= array.size()) {
                    return kIndexOutOfRange;
                }
                v.value = array[v.index];
                std::memcpy(value, &v, sizeof v);
                return 0;
            }
            if (typeCode != 4096) {
                return kTypeMismatch;
            }
            FieldAccessRecord r;
            std::memcpy(&r, value, sizeof r);
            if ((r.elementType != 1 && r.elementType != 2) || r.data == nullptr) {
                return kTypeMismatch;
            }
            if (std::uint64_t{r.startIndex} + r.count > array.size()) {
                return kIndexOutOfRange;
            }
            std::memcpy(r.data, array.data() + r.startIndex,
                        std::size_t{r.count} * sizeof(std::int32_t));
            return 0;
        }
        default:
            return kTypeMismatch;
    }
}

// Only negative codes become lastError; 0 and positive results leave it unchanged.
std::int32_t fail(Board* b, std::int32_t code) {
    if (b != nullptr && code < 0) {
        b->lastError = code;
    }
    return code;
}

// Result of a function that a test configured, else `normal`.
std::int32_t configured(Board* b, const std::string& function, std::int32_t normal) {
    // A configured result replaces `normal` even for an invalid handle; lastError changes only
    // when there is a board and the result is negative.
    const auto it = state().results.find(function);
    if (it == state().results.end()) {
        return normal;
    }
    if (it->second.result < 0 && b != nullptr) {
        b->lastError = it->second.errorNumber;
    }
    return it->second.result;
}

std::uintptr_t handleValue(const void* h) {
    return reinterpret_cast<std::uintptr_t>(h);
}

Call parameterCall(const char* function, const void* handle, std::int32_t id, std::uint32_t dma,
                   std::int32_t typeCode) {
    Call c;
    // With journaling off an empty Call is returned, and record() discards it.
    if (!journaling()) {
        return c;
    }
    c.function = function;
    c.handle = handleValue(handle);
    c.id = id;
    c.dma = dma;
    c.typeCode = typeCode;
    return c;
}

void* createHandle(const char* function, const char* hapName, std::int32_t board, void* image,
                   std::vector<std::int64_t> args) {
    auto& s = state();
    // hap::imageOf turns the caller's image pointer into a parsed Image. When it yields null, or
    // failCreation is set, no board is made, null is returned and the journal shows −1.
    const Image* parsed = hap::imageOf(image);
    void* result = nullptr;
    if (!s.failCreation && parsed != nullptr) {
        s.boards.push_back(createBoard(*parsed, hapName, board));
        result = s.boards.back().get();
    }
    Call c;
    c.function = function;
    c.name = hapName == nullptr ? "" : hapName;
    c.args = std::move(args);
    c.result = result != nullptr ? 0 : -1;
    c.handle = handleValue(result);
    record(std::move(c));
    return result;
}

}  // namespace

// ---- controls -------------------------------------------------------------

std::vector<Call> journal() {
    std::lock_guard lock(state().mutex);
    // Returns a copy taken under the lock.
    return state().journal;
}

void clearJournal() {
    std::lock_guard lock(state().mutex);
    state().journal.clear();
}

void setQuiet(bool quiet) {
    std::lock_guard lock(state().mutex);
    state().quiet = quiet;
    // Switching either way clears the journal.
    state().journal.clear();
}

// Boards, quiet and the image indexes are untouched; live boards keep whatever presets already
// wrote into them.
void reset() {
    std::lock_guard lock(state().mutex);
    auto& s = state();
    s.journal.clear();
    s.presets.clear();
    s.forced.clear();
    s.results.clear();
    s.failCreation = false;
    s.creationError = kDefaultCreationError;
    s.treeOverridden = false;
    s.treeOverride = nullptr;
    s.arrayElements = true;
}

void journalArrayElements(bool keep) {
    std::lock_guard lock(state().mutex);
    state().arrayElements = keep;
}

void presetValue(const std::string& name, const Value& v) {
    std::lock_guard lock(state().mutex);
    // Stored for boards created later and applied at once to every live board.
    state().presets[name] = v;
    for (auto& b : state().boards) {
        applyPreset(*b, name, v);
    }
}

std::optional<Value> value(const std::string& name) {
    std::lock_guard lock(state().mutex);
    // Reads the newest board; nullopt when there are no boards or the name is unknown.
    if (state().boards.empty()) {
        return std::nullopt;
    }
    auto& b = *state().boards.back();
    const auto it = b.index->byName.find(name);
    if (it == b.index->byName.end()) {
        return std::nullopt;
    }
    return currentValue(b, it->second);
}

std::int32_t designId(const std::string& name) {
    std::lock_guard lock(state().mutex);
    if (state().boards.empty()) {
        return kUnknownParameter;
    }
    auto& b = *state().boards.back();
    const auto it = b.index->byName.find(name);
    return it == b.index->byName.end() ? kUnknownParameter : idOfIndex(it->second);
}

void forceResult(const std::string& name, Direction direction, std::optional<std::int32_t> result) {
    std::lock_guard lock(state().mutex);
    // An empty result removes the forced entry for that name and direction.
    if (result) {
        state().forced[{name, direction}] = *result;
    } else {
        state().forced.erase({name, direction});
    }
}

void failHandleCreation(bool fail, std::int32_t errorNumber) {
    std::lock_guard lock(state().mutex);
    state().failCreation = fail;
    state().creationError = errorNumber;
}

void setResult(const std::string& function, std::int32_t result, std::int32_t errorNumber) {
    std::lock_guard lock(state().mutex);
    state().results[function] = {result, errorNumber};
}

void overrideParameterInfo(ParameterInfoNode* root) {
    std::lock_guard lock(state().mutex);
    state().treeOverridden = true;
    state().treeOverride = root;
}

void clearParameterInfoOverride() {
    std::lock_guard lock(state().mutex);
    state().treeOverridden = false;
    state().treeOverride = nullptr;
}

int liveHandles() {
    std::lock_guard lock(state().mutex);
    return static_cast<int>(state().boards.size());
}

}  // namespace qvex::sim

// ---- the runtime's functions ------------------------------------------------

namespace qvex::sim::calls {

void* Fg_InitHandleSlaveAware(const char* hapName, int32_t boardIndex, void* image, int32_t flags) {
    std::lock_guard lock(state().mutex);
    return createHandle(
        "Fg_InitHandleSlaveAware", hapName, boardIndex, image,
        {boardIndex, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(image)), flags});
}

void* Fg_InitHandle(const char* hapName, int32_t boardIndex, void* image) {
    std::lock_guard lock(state().mutex);
    return createHandle(
        "Fg_InitHandle", hapName, boardIndex, image,
        {boardIndex, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(image))});
}

int32_t Fg_getLastErrorNumber(void* handle) {
    std::lock_guard lock(state().mutex);
    auto* b = boardOf(handle);
    const std::int32_t result =
        handle == nullptr ? state().creationError : (b == nullptr ? kInvalidHandle : b->lastError);
    Call c;
    c.function = "Fg_getLastErrorNumber";
    c.handle = handleValue(handle);
    c.result = result;
    record(std::move(c));
    return result;
}

int32_t Fg_getParameterIdByName(void* handle, const char* name) {
    std::lock_guard lock(state().mutex);
    auto* b = boardOf(handle);
    // Stays kUnknownParameter for a null or unknown name.
    std::int32_t result = kUnknownParameter;
    if (b == nullptr) {
        result = kInvalidHandle;
    } else if (name != nullptr) {
        const auto it = b->index->byName.find(std::string_view(name));
        if (it != b->index->byName.end()) {
            result = idOfIndex(it->second);
        }
    }
    if (journaling()) {  // asked for hundreds of names at every start
        Call c;
        c.function = "Fg_getParameterIdByName";
        c.handle = handleValue(handle);
        c.name = name == nullptr ? "" : name;
        c.result = result;
        record(std::move(c));
    }
    return result;
}

int32_t Fg_setParameterWithType(void* handle, int32_t id, const void* value, uint32_t dma,
                                int32_t typeCode) {
    std::lock_guard lock(state().mutex);
    auto* b = boardOf(handle);
    Call c = parameterCall("Fg_setParameterWithType", handle, id, dma, typeCode);
    if (journaling()) {
        // Decoded before the store, so the journal shows the caller's value even when the set is
        // refused.
        c.value = decode(typeCode, value, &c.index);
    }
    std::int32_t result = 0;
    const char* name = nullptr;
    // Checked in order: invalid handle, null value, runtime parameter, design parameter, else
    // unknown.
    if (b == nullptr) {
        result = kInvalidHandle;
    } else if (value == nullptr) {
        result = kUnknownParameter;
    } else if ((name = runtimeParameterName(id)) != nullptr) {
        if (const auto forced = forcedResult(name, Direction::Set)) {
            result = *forced;
        } else if (typeCode == 1 || typeCode == 2) {
            std::int32_t v;
            std::memcpy(&v, value, sizeof v);
            b->runtimeValues[id] = v;
        } else {
            result = kTypeMismatch;
        }
    } else if (const auto index = indexOfId(*b, id)) {
        name = b->image->parameters[*index].name.c_str();
        if (const auto forced = forcedResult(name, Direction::Set)) {
            result = *forced;
        } else {
            result = storeDesignValue(*b, *index, typeCode, value);
        }
    } else {
        result = kUnknownParameter;
    }
    if (journaling() && name != nullptr) {
        c.name = name;
    }
    // fail() also records a negative result as the board's lastError.
    c.result = fail(b, result);
    record(std::move(c));
    return result;
}

int32_t Fg_getParameterWithType(void* handle, int32_t id, void* value, uint32_t dma,
                                int32_t typeCode) {
    std::lock_guard lock(state().mutex);
    auto* b = boardOf(handle);
    Call c = parameterCall("Fg_getParameterWithType", handle, id, dma, typeCode);
    std::int32_t result = 0;
    const char* name = nullptr;
    if (b == nullptr) {
        result = kInvalidHandle;
    } else if (value == nullptr) {
        result = kUnknownParameter;
    } else if ((name = runtimeParameterName(id)) != nullptr) {
        // FG_DMA_PORT and FG_CAM_PORT answer the DMA argument itself: a get with dma 2 yields 2.
        const auto v = id == 3080 || id == 3090 ? std::int64_t{dma} : b->runtimeValues[id];
        if (const auto forced = forcedResult(name, Direction::Get)) {
            result = *forced;
        } else if (typeCode == 1 || typeCode == 2) {
            const auto v32 = static_cast<std::int32_t>(v);
            std::memcpy(value, &v32, sizeof v32);
        } else if (typeCode == 3 || typeCode == 4) {
            std::memcpy(value, &v, sizeof v);
        } else {
            // Other type codes see the value as decimal text through load, so code 6 copies text
            // such as "1000000" and code 22 hands out a copy; the rest get kTypeMismatch.
            result = load(*b, Value{std::to_string(v)}, typeCode, value);
        }
    } else if (const auto index = indexOfId(*b, id)) {
        name = b->image->parameters[*index].name.c_str();
        if (const auto forced = forcedResult(name, Direction::Get)) {
            result = *forced;
        } else {
            result = load(*b, currentValue(*b, *index), typeCode, value);
        }
    } else {
        result = kUnknownParameter;
    }
    if (journaling()) {
        if (name != nullptr) {
            c.name = name;
        }
        // Code 22 is not decoded because the value holds a pointer, not text; a successful array
        // get journals the elements it read.
        if (result == 0 && typeCode != 22) {
            c.value = decode(typeCode, value, &c.index);
        }
    }
    c.result = fail(b, result);
    record(std::move(c));
    return result;
}

int32_t Fg_freeParameterStringWithType(void* handle, int32_t id, void* value, uint32_t dma,
                                       int32_t typeCode) {
    std::lock_guard lock(state().mutex);
    auto* b = boardOf(handle);
    Call c = parameterCall("Fg_freeParameterStringWithType", handle, id, dma, typeCode);
    std::int32_t result = 0;
    auto* text = static_cast<char*>(value);
    if (b == nullptr) {
        result = kInvalidHandle;
    } else if (typeCode != 22) {
        result = -2078;
    } else if (b->handedOut.erase(text) == 1) {
        delete[] text;
    } else {
        result = kUnknownParameter;
    }
    c.result = fail(b, result);
    record(std::move(c));
    return result;
}

ParameterInfoNode* Fg_getParameterInfo(void* handle, int32_t port) {
    std::lock_guard lock(state().mutex);
    auto* b = boardOf(handle);
    ParameterInfoNode* root = nullptr;
    // An override applies to every handle and port, including invalid ones.
    if (state().treeOverridden) {
        root = state().treeOverride;
    } else if (b != nullptr && port == 0) {
        // A port other than 0, or no live board, yields null.
        root = b->tree ? b->tree->root : buildTree(*b);
    }
    Call c;
    c.function = "Fg_getParameterInfo";
    c.handle = handleValue(handle);
    c.args = {port};
    c.result = root != nullptr ? 0 : -1;
    record(std::move(c));
    return root;
}

int32_t Fg_saveConfig(void* handle, const char* fileName) {
    std::lock_guard lock(state().mutex);
    auto* b = boardOf(handle);
    Call c;
    c.function = "Fg_saveConfig";
    c.handle = handleValue(handle);
    c.name = fileName == nullptr ? "" : fileName;
    // Normally 0 for a live board and kInvalidHandle otherwise, unless a test configured a result.
    c.result = configured(b, c.function, b == nullptr ? kInvalidHandle : 0);
    const auto result = c.result;
    record(std::move(c));
    return result;
}

namespace {
// Changes nothing but the journal and lastError; the result is 0 for a live board, kInvalidHandle
// otherwise, or a configured result.
std::int32_t forwarded(const char* function, void* handle, std::vector<std::int64_t> args) {
    std::lock_guard lock(state().mutex);
    auto* b = boardOf(handle);
    Call c;
    c.function = function;
    c.handle = handleValue(handle);
    c.args = std::move(args);
    c.result = configured(b, function, b == nullptr ? fail(b, kInvalidHandle) : 0);
    const auto result = c.result;
    record(std::move(c));
    return result;
}
}  // namespace

int32_t Fg_getAppletId(void* h, int32_t a) {
    return forwarded("Fg_getAppletId", h, {a});
}
int32_t Fg_getStatusEx(void* h, int32_t a, int32_t b, int32_t c, int32_t d) {
    return forwarded("Fg_getStatusEx", h, {a, b, c, d});
}
int32_t Fg_AcquireEx(void* h, int32_t a, int32_t b, int32_t c, int32_t d) {
    return forwarded("Fg_AcquireEx", h, {a, b, c, d});
}
int32_t Fg_stopAcquireEx(void* h, int32_t a, int32_t b, int32_t c) {
    return forwarded("Fg_stopAcquireEx", h, {a, b, c});
}
int32_t Fg_getLastPicNumberEx(void* h, int32_t a, int32_t b) {
    return forwarded("Fg_getLastPicNumberEx", h, {a, b});
}
int32_t Fg_getLastPicNumberBlockingEx(void* h, int32_t a, int32_t b, int32_t c, int32_t d) {
    return forwarded("Fg_getLastPicNumberBlockingEx", h, {a, b, c, d});
}
int32_t Fg_FreeGrabber(void* handle) {
    std::lock_guard lock(state().mutex);
    auto& boards = state().boards;
    std::int32_t result = kInvalidHandle;
    for (auto it = boards.begin(); it != boards.end(); ++it) {
        if (it->get() == handle) {
            // Strings still handed out are freed with the board, and the handle is invalid for
            // every later call.
            for (char* text : (*it)->handedOut) {
                delete[] text;
            }
            boards.erase(it);
            result = 0;
            break;
        }
    }
    Call c;
    c.function = "Fg_FreeGrabber";
    c.handle = handleValue(handle);
    // No board is passed because it is already gone, so a configured failure does not set any
    // lastError.
    c.result = configured(nullptr, c.function, result);
    result = c.result;
    record(std::move(c));
    return result;
}

// Resolved by the applets but never called by them; recorded so that tests can
// tell if they ever are.
namespace {
std::int32_t unexpected(const char* function, void* handle) {
    std::lock_guard lock(state().mutex);
    Call c;
    c.function = function;
    c.handle = handleValue(handle);
    // Every such call gets this fixed result.
    c.result = -2130;
    record(std::move(c));
    return c.result;
}
}  // namespace

int32_t Fg_setParameter(void* h, int32_t, const void*, uint32_t) {
    return unexpected("Fg_setParameter", h);
}
int32_t Fg_getParameter(void* h, int32_t, void*, uint32_t) {
    return unexpected("Fg_getParameter", h);
}
int32_t Fg_loadConfig(void* h, const char*) {
    return unexpected("Fg_loadConfig", h);
}
int32_t Fg_Acquire(void* h, int32_t, int32_t) {
    return unexpected("Fg_Acquire", h);
}
int32_t Fg_stopAcquire(void* h, int32_t) {
    return unexpected("Fg_stopAcquire", h);
}
void* Fg_AllocShading(void* h, int32_t, int32_t) {
    // Returns no shading object after recording the call.
    unexpected("Fg_AllocShading", h);
    return nullptr;
}
int32_t Fg_FreeShading(void* h, int32_t) {
    return unexpected("Fg_FreeShading", h);
}
int32_t Shad_SetSubValueLine(void* h, int32_t, int32_t, int32_t, float) {
    return unexpected("Shad_SetSubValueLine", h);
}
int32_t Shad_SetMultValueLine(void* h, int32_t, int32_t, int32_t, float) {
    return unexpected("Shad_SetMultValueLine", h);
}
int32_t Shad_SetFixedPatternNoiseLine(void* h, int32_t, int32_t, int32_t, int32_t) {
    return unexpected("Shad_SetFixedPatternNoiseLine", h);
}
int32_t Shad_GetMaxLine(void* h, int32_t) {
    return unexpected("Shad_GetMaxLine", h);
}
int32_t Shad_GetAccess(void* h, int32_t) {
    return unexpected("Shad_GetAccess", h);
}
int32_t Shad_FreeAccess(void* h, int32_t) {
    return unexpected("Shad_FreeAccess", h);
}
int32_t Shad_WriteActLine(void* h, int32_t, int32_t) {
    return unexpected("Shad_WriteActLine", h);
}

}  // namespace qvex::sim::calls
