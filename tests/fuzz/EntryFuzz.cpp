// Arbitrary calls of the set, get and release entries, as a careless or
// hostile host makes them. Each input starts one of the ten applets on the
// simulated board (the input chooses which, whether the defaults run and
// whether register and design access are offered), then makes a run of calls
// whose ids, ports, type codes and values come from the input, builds a
// port's parameter document (when the input asks) and frees the applet.
//
// The values keep the interface's promises, so that anything the sanitizers
// see is the applet's fault: a value buffer holds every form a parameter may
// take (a 32- or 64-bit integer, a double, a text with its terminator, an
// indexed value), and the records of type codes 4096 and 4098 are built from
// the input, the data of a run pointing into a copy of input bytes of exactly
// the record's count of elements. Beyond the sanitizers, the harness stops
// when an entry answers anything but 0 or a negative status, or when a
// refused set changed the value that a get gives.
#include <dlfcn.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "grablib5/SimControl.h"
#include "hapsvc/HapControl.h"
#include "qvex/fg_applet.h"

namespace {

using qvex::fuzz::require;

template <typename Function>
void resolve(void* library, const char* name, Function& entry) {
    void* address = dlsym(library, name);
    require(address != nullptr, name);
    std::memcpy(&entry, &address, sizeof entry);
}

struct Applet {
    decltype(&::Std_entry) start;
    decltype(&::Fg_setParameterWithType) set;
    decltype(&::Fg_getParameterWithType) get;
    decltype(&::Fg_freeParameterStringWithType) release;
    decltype(&::Fg_getNrOfParameter) count;
    decltype(&::Fg_getParameterId) idAt;
    decltype(&::Fg_getParameterInfoXML) document;
    decltype(&::Fg_FreeGrabber) free;
};

constexpr const char* kApplets[] = {"Tarvik", "Selmor", "Dunvel", "Harlox", "Pernid",
                                    "Quobel", "Ristan", "Velmok", "Zandor", "Fennic"};
std::array<Applet, std::size(kApplets)> applets;

// Files that setters write (lookup-table saves) land in a folder of the
// harness's own, emptied after each input.
std::filesystem::path workFolder;

constexpr std::int32_t kTypeCodes[] = {FG_PARAM_TYPE_INT32_T,
                                       FG_PARAM_TYPE_UINT32_T,
                                       FG_PARAM_TYPE_INT64_T,
                                       FG_PARAM_TYPE_UINT64_T,
                                       FG_PARAM_TYPE_DOUBLE,
                                       FG_PARAM_TYPE_CHAR_PTR,
                                       FG_PARAM_TYPE_CHAR_PTR_PTR,
                                       FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS,
                                       FG_PARAM_TYPE_STRUCT_FIELDPARAMINT};
constexpr std::int32_t kParamDescr = 24114;
// More elements than any applet array holds.
constexpr std::uint32_t kMostElements = 1u << 17;
// Room of a text written into the caller's buffer (type code 6): the
// interface carries none, so the caller gives more than any text needs.
constexpr std::size_t kValueRoom = 1u << 16;
constexpr int kMostCalls = 256;

// The caller's value: every form at its start, then a text's room.
struct alignas(16) Value {
    std::array<unsigned char, kValueRoom> bytes{};
    // Run data of a 4096 record: exactly the record's elements, so that a
    // step past them is seen.
    std::vector<unsigned char> run;
};

std::size_t elementSize(std::int32_t elementType) {
    switch (elementType) {
        case 1:
        case 2:
            return 4;
        case 3:
        case 4:
        case 5:
            return 8;
        default:
            return 1;  // promises nothing: an applet must not read it
    }
}

std::int32_t chooseId(FuzzedDataProvider& in, const std::vector<std::int32_t>& ids) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return kParamDescr;
        case 1:
            return QVEX_REGISTER_ID_BASE + in.ConsumeIntegralInRange(-2, 64);
        case 2:
            return QVEX_DESIGN_ID_BASE + in.ConsumeIntegralInRange(100000, 100600);
        case 3:
            return in.ConsumeIntegral<std::int32_t>();
        default:
            return ids.empty() ? 0 : ids[in.ConsumeIntegralInRange<std::size_t>(0, ids.size() - 1)];
    }
}

std::uint32_t choosePort(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange<std::uint32_t>(0, 2)
                            : in.ConsumeIntegral<std::uint32_t>();
}

std::int32_t chooseTypeCode(FuzzedDataProvider& in) {
    return in.ConsumeIntegralInRange(0, 15) == 0 ? in.ConsumeIntegral<std::int32_t>()
                                                 : in.PickValueInArray(kTypeCodes);
}

// Fills the value from the input for a call with the type code.
void fillValue(FuzzedDataProvider& in, std::int32_t typeCode, Value& v) {
    v.bytes.fill(0);
    v.run.clear();
    if (typeCode == FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS) {
        FieldAccessRecord r{};
        r.elementType = in.ConsumeIntegralInRange(0, 7) == 0 ? in.ConsumeIntegral<std::int32_t>()
                                                             : in.ConsumeIntegralInRange(1, 5);
        r.startIndex = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::uint32_t>(0, 1024)
                                        : in.ConsumeIntegral<std::uint32_t>();
        const bool wild = in.ConsumeIntegralInRange(0, 7) == 0;
        r.count = wild ? in.ConsumeIntegral<std::uint32_t>()
                       : in.ConsumeIntegralInRange<std::uint32_t>(0, kMostElements);
        const bool nullData = in.ConsumeIntegralInRange(0, 7) == 0;
        if (!nullData && !wild) {
            v.run.resize(std::size_t{r.count} * elementSize(r.elementType));
            const auto bytes = in.ConsumeBytes<unsigned char>(v.run.size());
            std::copy(bytes.begin(), bytes.end(), v.run.begin());
            // A run with no elements still gets an address of its own.
            r.data = v.run.empty() ? v.bytes.data() + sizeof r : v.run.data();
        } else if (!nullData) {
            // A count the data cannot hold: only a refusal keeps this safe,
            // so the data is the unused end of the value.
            r.data = v.bytes.data() + kValueRoom - 8;
            r.count = std::max<std::uint32_t>(r.count, kMostElements + 1);
        }
        std::memcpy(v.bytes.data(), &r, sizeof r);
        return;
    }
    if (typeCode == FG_PARAM_TYPE_STRUCT_FIELDPARAMINT) {
        IndexedIntValue r{};
        r.value = in.ConsumeIntegral<std::int32_t>();
        r.index = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::uint32_t>(0, 70000)
                                   : in.ConsumeIntegral<std::uint32_t>();
        std::memcpy(v.bytes.data(), &r, sizeof r);
        return;
    }
    if (typeCode == FG_PARAM_TYPE_CHAR_PTR || typeCode == FG_PARAM_TYPE_CHAR_PTR_PTR ||
        in.ConsumeIntegralInRange(0, 7) == 0) {
        // A text; no folder separators, so that a file named by it stays in
        // the work folder.
        std::string text = in.ConsumeRandomLengthString(512);
        std::replace(text.begin(), text.end(), '/', '_');
        std::memcpy(v.bytes.data(), text.data(), text.size());
        return;
    }
    const auto bytes = in.ConsumeBytes<unsigned char>(16);
    std::copy(bytes.begin(), bytes.end(), v.bytes.begin());
}

bool answerIsStatus(std::int32_t result) {
    return result <= 0;
}

// What a get gives now, or nothing when it fails: the first bytes of the
// value for type code 1 (the parameter's form decides what is written, not
// the type code, so the buffer has a text's room), or the element that an
// indexed record names for type code 4098.
using Seen = std::array<unsigned char, 64>;
bool valueOf(const Applet& a, QvexApplet** handle, std::int32_t id, std::uint32_t port,
             const Value& asked, std::int32_t typeCode, Seen& out) {
    static Value buffer;
    buffer.bytes.fill(0);
    if (typeCode == FG_PARAM_TYPE_STRUCT_FIELDPARAMINT) {
        std::copy_n(asked.bytes.begin(), sizeof(IndexedIntValue), buffer.bytes.begin());
    } else {
        typeCode = FG_PARAM_TYPE_INT32_T;
    }
    if (a.get(handle, id, buffer.bytes.data(), port, typeCode) != 0) {
        return false;
    }
    std::copy_n(buffer.bytes.begin(), out.size(), out.begin());
    return true;
}

// A text handed out and not yet released.
struct HandedOut {
    std::int32_t id;
    std::uint32_t port;
    void* text;
};

void set(const Applet& a, QvexApplet** handle, FuzzedDataProvider& in,
         const std::vector<std::int32_t>& ids, Value& v) {
    const std::int32_t id = chooseId(in, ids);
    const std::uint32_t port = choosePort(in);
    const std::int32_t typeCode = chooseTypeCode(in);
    fillValue(in, typeCode, v);

    // A value that two gets agree on must survive a refused set. (A run's
    // get would write into the run the set reads, and a text's hands out.)
    Seen before{}, again{}, after{};
    const bool watched = id < QVEX_REGISTER_ID_BASE &&
                         typeCode != FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS &&
                         typeCode != FG_PARAM_TYPE_CHAR_PTR_PTR &&
                         valueOf(a, handle, id, port, v, typeCode, before) &&
                         valueOf(a, handle, id, port, v, typeCode, again) && before == again;
    const std::int32_t result = a.set(handle, id, v.bytes.data(), port, typeCode);
    require(answerIsStatus(result), "set answered neither 0 nor a status");
    if (watched && result != 0) {
        require(valueOf(a, handle, id, port, v, typeCode, after), "get failed after a refused set");
        if (before != after) {
            std::fprintf(stderr, "id %d port %u type code %d: set gave %d\n", id, port, typeCode,
                         result);
        }
        require(before == after, "a refused set changed the value");
    }
}

void get(const Applet& a, QvexApplet** handle, FuzzedDataProvider& in,
         const std::vector<std::int32_t>& ids, Value& v, std::vector<HandedOut>& handedOut) {
    const std::int32_t id = chooseId(in, ids);
    const std::uint32_t port = choosePort(in);
    const std::int32_t typeCode = chooseTypeCode(in);
    fillValue(in, typeCode, v);
    const std::int32_t result = a.get(handle, id, v.bytes.data(), port, typeCode);
    require(answerIsStatus(result), "get answered neither 0 nor a status");
    if (typeCode == FG_PARAM_TYPE_CHAR_PTR_PTR && result == 0) {
        void* text = nullptr;
        std::memcpy(&text, v.bytes.data(), sizeof text);
        handedOut.push_back({id, port, text});
    }
}

// A release of a text handed out (once with its own id and port, once with
// any), or of an address never handed out: an address is compared, never
// used, and a text goes only once.
void release(const Applet& a, QvexApplet** handle, FuzzedDataProvider& in,
             const std::vector<std::int32_t>& ids, Value& v, std::vector<HandedOut>& handedOut) {
    if (!handedOut.empty() && in.ConsumeBool()) {
        const auto at = in.ConsumeIntegralInRange<std::size_t>(0, handedOut.size() - 1);
        HandedOut h = handedOut[at];
        if (in.ConsumeBool()) {
            h.id = chooseId(in, ids);
            h.port = choosePort(in);
        }
        const std::int32_t result =
            a.release(handle, h.id, h.text, h.port, FG_PARAM_TYPE_CHAR_PTR_PTR);
        require(answerIsStatus(result), "release answered neither 0 nor a status");
        if (result == 0) {
            handedOut.erase(handedOut.begin() + static_cast<std::ptrdiff_t>(at));
            require(a.release(handle, h.id, h.text, h.port, FG_PARAM_TYPE_CHAR_PTR_PTR) != 0,
                    "a text released twice");
        }
        return;
    }
    const std::int32_t id = chooseId(in, ids);
    const std::uint32_t port = choosePort(in);
    const std::int32_t typeCode =
        in.ConsumeBool() ? FG_PARAM_TYPE_CHAR_PTR_PTR : chooseTypeCode(in);
    void* text = in.ConsumeBool() ? static_cast<void*>(v.bytes.data()) : nullptr;
    require(answerIsStatus(a.release(handle, id, text, port, typeCode)),
            "release answered neither 0 nor a status");
}

void clearWorkFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(workFolder, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The work folder becomes the working folder, so the corpus folders and
    // files named on the command line are made absolute first.
    static std::vector<std::string> absolute(static_cast<std::size_t>(*argc));
    for (int i = 1; i < *argc; ++i) {
        char*& argument = (*argv)[i];
        if (argument[0] != '-') {
            absolute[static_cast<std::size_t>(i)] = std::filesystem::absolute(argument).string();
            argument = absolute[static_cast<std::size_t>(i)].data();
        }
    }
    // Opened before the first input, so that the fuzzer counts the
    // libraries' coverage from the start.
    for (std::size_t i = 0; i < std::size(kApplets); ++i) {
        const std::string path = std::string(QVEX_FUZZ_LIB_DIR) + "/" + kApplets[i] + ".so";
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), dlerror());
            std::abort();
        }
        auto& a = applets[i];
        resolve(library, "Std_entry", a.start);
        resolve(library, "Fg_setParameterWithType", a.set);
        resolve(library, "Fg_getParameterWithType", a.get);
        resolve(library, "Fg_freeParameterStringWithType", a.release);
        resolve(library, "Fg_getNrOfParameter", a.count);
        resolve(library, "Fg_getParameterId", a.idAt);
        resolve(library, "Fg_getParameterInfoXML", a.document);
        resolve(library, "Fg_FreeGrabber", a.free);
    }
    workFolder = qvex::fuzz::workPath("entry", "work");
    std::filesystem::create_directories(workFolder);
    std::filesystem::current_path(workFolder);
    // Emptied after every input, so removed at the end unless something
    // else (a log of parallel jobs) was put there.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::current_path(workFolder.parent_path(), ignored);
        std::filesystem::remove(workFolder, ignored);
    });
    // The board keeps no journal: a run of calls would only grow it.
    qvex::sim::setQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const Applet& a = applets[in.ConsumeIntegralInRange<std::size_t>(0, std::size(applets) - 1)];
    const std::uint8_t options = in.ConsumeIntegral<std::uint8_t>();
    if ((options & 2) != 0) {
        setenv("QVEX_ENABLE_DRA", "yes", 1);
    } else {
        unsetenv("QVEX_ENABLE_DRA");
    }
    if ((options & 4) != 0) {
        setenv("QVEX_ENABLE_DQDXA", "yes", 1);
    } else {
        unsetenv("QVEX_ENABLE_DQDXA");
    }
    std::int32_t status = 0;
    QvexApplet* object = a.start(0, &status, options & 1);
    require(object != nullptr && status == 0, "start-up failed");
    QvexApplet** handle = &object;

    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0, n = a.count(handle); i < n; ++i) {
        ids.push_back(a.idAt(handle, i));
    }
    static Value value;
    std::vector<HandedOut> handedOut;
    for (int call = 0; call < kMostCalls && in.remaining_bytes() > 0; ++call) {
        switch (in.ConsumeIntegralInRange(0, 4)) {
            case 0:
            case 1:
                set(a, handle, in, ids, value);
                break;
            case 2:
            case 3:
                get(a, handle, in, ids, value, handedOut);
                break;
            default:
                release(a, handle, in, ids, value, handedOut);
                break;
        }
    }

    // Whatever the calls left, the document still builds (asked for its
    // size only: the text is the same work twice over). Not after every
    // input: building it costs more than the calls.
    if ((options & 8) != 0) {
        std::size_t room = 0;
        require(a.document(handle, 0, nullptr, &room) == 0 && room > 1, "document");
    }

    require(a.free(handle) == 0, "free failed");
    require(qvex::sim::liveHandles() == 0, "board left open");
    qvex::sim::hap::reset();
    clearWorkFolder();
    return 0;
}
