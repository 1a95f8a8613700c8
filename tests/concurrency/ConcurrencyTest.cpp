// Several threads on one applet at once, as a host with a grabbing thread,
// a user interface and a configuration writer has them: sets and gets on
// both ports, texts handed out and released, the GenICam document, saves and
// the library queries, while two other applets are opened and freed on
// threads of their own and the logging levels change under them. Built in
// every preset; the tsan preset is where it proves that nothing races.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AppletHarness.h"

namespace qvex::test {
namespace {

using Clock = std::chrono::steady_clock;

// Rounds of each thread: enough for the threads to meet often, few enough
// for the thread sanitizer's pace.
constexpr int kRounds = 60;
constexpr int kLifecycles = 4;
// A deadlock shows as threads that do not finish in this time.
constexpr auto kDeadline = std::chrono::seconds(240);

// Ends the process when the threads do not finish in time: a deadlock
// would otherwise hold the test until the test driver's timeout says less.
class Watchdog {
public:
    explicit Watchdog(const std::string& what)
        : thread_([this, what] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, kDeadline, [this] { return finished_; })) {
                  std::fprintf(stderr, "deadlock: %s did not finish in time\n", what.c_str());
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// Failures seen on the threads, reported on the test's thread afterwards:
// GoogleTest's assertions belong on the main thread.
class Findings {
public:
    void add(const std::string& finding) {
        std::lock_guard lock(mutex_);
        if (findings_.size() < 20) {
            findings_.push_back(finding);
        }
    }
    void expect(bool holds, const std::function<std::string()>& what) {
        if (!holds) {
            add(what());
        }
    }
    std::string report() const {
        std::ostringstream out;
        for (const auto& f : findings_) {
            out << f << '\n';
        }
        return out.str();
    }
    bool empty() const { return findings_.empty(); }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> findings_;
};

// A value that several threads write on one port: the values they may write
// and the one the port starts with; nothing else may ever be read back.
template <typename T>
struct Contended {
    std::int32_t id = 0;
    std::int32_t typeCode = 0;
    T start{};
    std::vector<T> written;

    bool allowed(T v) const {
        return v == start || std::find(written.begin(), written.end(), v) != written.end();
    }
};

struct Case {
    const char* applet;
    // Opened and freed on threads of their own meanwhile.
    const char* others[2];
};

const Case kCases[] = {
    {"Tarvik", {"Selmor", "Velmok"}},
    {"Harlox", {"Dunvel", "Fennic"}},
};

class ConcurrencyTest : public AppletTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        // Every library is opened before the threads start: opening is the
        // harness's work, not the applets'.
        library = &AppletLibrary::named(GetParam().applet);
        for (const char* other : GetParam().others) {
            others.push_back(&AppletLibrary::named(other));
        }
        loggerName = std::string("qvex.wrapper.") + GetParam().applet;
    }
    void TearDown() override { sim::logrelay::setLevel(loggerName, sim::logrelay::kDefaultLevel); }

    std::int32_t idOf(StartedApplet& a, const char* name) {
        const std::int32_t id = a->Fg_getParameterIdByName(a.handle(), name);
        EXPECT_GT(id, 0) << name;
        return id;
    }

    // The candidates the applet accepts on a port, one after the other from
    // its start value; the port is left at its start value.
    template <typename T>
    Contended<T> contended(StartedApplet& a, std::uint32_t port, const char* name,
                           std::int32_t typeCode, const std::vector<T>& candidates) {
        Contended<T> c;
        c.id = idOf(a, name);
        c.typeCode = typeCode;
        EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), c.id, &c.start, port, typeCode), 0);
        for (T v : candidates) {
            if (v != c.start &&
                a->Fg_setParameterWithType(a.handle(), c.id, &v, port, typeCode) == 0) {
                c.written.push_back(v);
            }
        }
        EXPECT_EQ(a->Fg_setParameterWithType(a.handle(), c.id, &c.start, port, typeCode), 0)
            << name;
        EXPECT_GE(c.written.size(), 2u) << name << " on port " << port;
        return c;
    }

    const AppletLibrary* library = nullptr;
    std::vector<const AppletLibrary*> others;
    std::string loggerName;
};

// Sets each value of the list in turn (from an offset, so that two writers
// differ) and reads it back at once; a read may see another writer's value,
// never one nobody wrote.
template <typename T>
void writeAndRead(StartedApplet& a, std::uint32_t port, const Contended<T>& c, int round,
                  Findings& findings) {
    const T v = c.written[static_cast<std::size_t>(round) % c.written.size()];
    const std::int32_t set = a->Fg_setParameterWithType(a.handle(), c.id, &v, port, c.typeCode);
    findings.expect(set == 0, [&] {
        return "set of " + std::to_string(c.id) + " on port " + std::to_string(port) + " gave " +
               std::to_string(set);
    });
    T read{};
    const std::int32_t got = a->Fg_getParameterWithType(a.handle(), c.id, &read, port, c.typeCode);
    findings.expect(got == 0 && c.allowed(read), [&] {
        std::ostringstream out;
        out << "get of " << c.id << " on port " << port << " gave " << got << " and " << read;
        return out.str();
    });
}

template <typename T>
void readOnly(StartedApplet& a, std::uint32_t port, const Contended<T>& c, Findings& findings) {
    T read{};
    const std::int32_t got = a->Fg_getParameterWithType(a.handle(), c.id, &read, port, c.typeCode);
    findings.expect(got == 0 && c.allowed(read), [&] {
        std::ostringstream out;
        out << "reader: get of " << c.id << " on port " << port << " gave " << got << " and "
            << read;
        return out.str();
    });
}

// A text handed out for type code 22, compared and released.
void handOutAndRelease(StartedApplet& a, std::int32_t id, std::uint32_t port, void* value,
                       const std::string& expected, Findings& findings) {
    const std::int32_t got =
        a->Fg_getParameterWithType(a.handle(), id, value, port, FG_PARAM_TYPE_CHAR_PTR_PTR);
    char* text = nullptr;
    std::memcpy(&text, value, sizeof text);
    findings.expect(got == 0 && text != nullptr && expected == text, [&] {
        return "text of " + std::to_string(id) + " gave " + std::to_string(got) + " and '" +
               (text != nullptr && got == 0 ? text : "") + "'";
    });
    if (got == 0) {
        const std::int32_t freed = a->Fg_freeParameterStringWithType(a.handle(), id, text, port,
                                                                     FG_PARAM_TYPE_CHAR_PTR_PTR);
        findings.expect(freed == 0, [&] { return "release gave " + std::to_string(freed); });
    }
}

// The document of a port by the two-call protocol; a size that grew between
// the calls (a setter changed a limit) is asked for again.
std::string documentOf(StartedApplet& a, std::int32_t port, Findings& findings) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::size_t size = 0;
        std::int32_t status = a->Fg_getParameterInfoXML(a.handle(), port, nullptr, &size);
        if (status != 0) {
            findings.add("document size gave " + std::to_string(status));
            return {};
        }
        std::string text(size + 64, '\0');
        size = text.size();
        status = a->Fg_getParameterInfoXML(a.handle(), port, text.data(), &size);
        if (status == FG_ERROR_BUFFER_TOO_SMALL) {
            continue;
        }
        if (status != 0) {
            findings.add("document gave " + std::to_string(status));
            return {};
        }
        text.resize(size - 1);
        return text;
    }
    findings.add("document never fit");
    return {};
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST_P(ConcurrencyTest, ThreadsOnOneAppletSeeOnlyWhatSomeThreadWrote) {
    StartedApplet a(*library);
    ASSERT_EQ(a.status(), 0);
    ASSERT_EQ(a->Info(4608, 0, 0, nullptr, nullptr), 2) << "the case needs two ports";
    TempDir folder;

    // What each port's writers write: two writers per parameter and port.
    struct PortValues {
        Contended<std::int32_t> timeout;
        Contended<std::int32_t> width;
        Contended<double> gamma;
    };
    std::vector<PortValues> ports;
    for (std::uint32_t port = 0; port < 2; ++port) {
        const std::int32_t base = 1000000 + static_cast<std::int32_t>(port) * 1000;
        PortValues v;
        v.timeout = contended<std::int32_t>(a, port, "FG_TIMEOUT", FG_PARAM_TYPE_INT32_T,
                                            {base + 1, base + 2, base + 3, base + 4});
        std::int32_t width = 0;
        a->Fg_getParameterWithType(a.handle(), idOf(a, "FG_WIDTH"), &width, port,
                                   FG_PARAM_TYPE_INT32_T);
        v.width = contended<std::int32_t>(a, port, "FG_WIDTH", FG_PARAM_TYPE_INT32_T,
                                          {width - 64, width - 128, width - 192, width - 256});
        v.gamma = contended<double>(a, port, "FG_PROCESSING_GAMMA", FG_PARAM_TYPE_DOUBLE,
                                    {0.5, 1.5, 2.0, 2.5});
        ports.push_back(v);
    }
    const std::int32_t hapFile = idOf(a, "FG_HAP_FILE");
    const std::int32_t paramDescr = 24114;
    const std::string hapName = std::string(GetParam().applet) + ".hap";
    char description[QVEX_PARAM_DESCR_BUFFER_SIZE] = "FG_WIDTH";
    ASSERT_EQ(
        a->Fg_getParameterWithType(a.handle(), paramDescr, description, 0, FG_PARAM_TYPE_CHAR_PTR),
        0);
    const std::string widthDescription = description;
    const std::string appletName = GetParam().applet;
    const std::string sharedSave = (folder.path() / "shared.grc").string();

    // The levels the applet logs at are let through half of the time, so
    // that the logging client works and changes under the threads.
    sim::logrelay::setLevel(loggerName, 4);

    Findings findings;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    const auto start = [&](std::function<void()> body) {
        threads.emplace_back([&go, body = std::move(body)] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            body();
        });
    };

    for (std::uint32_t port = 0; port < 2; ++port) {
        const PortValues& v = ports[port];
        for (int writer = 0; writer < 2; ++writer) {
            start([&, port, writer] {
                for (int round = 0; round < kRounds; ++round) {
                    writeAndRead(a, port, v.timeout, round + writer, findings);
                    writeAndRead(a, port, v.width, round + writer, findings);
                    if (round % 8 == writer) {
                        writeAndRead(a, port, v.gamma, round / 8 + writer, findings);
                    }
                }
            });
        }
        start([&, port] {
            for (int round = 0; round < kRounds; ++round) {
                readOnly(a, port, v.timeout, findings);
                readOnly(a, port, v.width, findings);
                readOnly(a, port, v.gamma, findings);
                // An id no port serves is refused, and logged while the level allows.
                const std::int32_t any = 1;
                const std::int32_t refused =
                    a->Fg_setParameterWithType(a.handle(), 1, &any, port, FG_PARAM_TYPE_INT32_T);
                findings.expect(refused == FG_ERROR_INVALID_ARGUMENT,
                                [&] { return "unknown id gave " + std::to_string(refused); });
            }
        });
        start([&, port] {
            for (int round = 0; round < kRounds; ++round) {
                char* pointer = nullptr;
                handOutAndRelease(a, hapFile, port, &pointer, hapName, findings);
                char name[QVEX_PARAM_DESCR_BUFFER_SIZE] = "FG_WIDTH";
                handOutAndRelease(a, paramDescr, port, name, widthDescription, findings);
                // A pointer never handed out is refused, not freed.
                char stray[] = "stray";
                const std::int32_t freed = a->Fg_freeParameterStringWithType(
                    a.handle(), hapFile, stray, port, FG_PARAM_TYPE_CHAR_PTR_PTR);
                findings.expect(freed == FG_ERROR_INVALID_ARGUMENT,
                                [&] { return "stray release gave " + std::to_string(freed); });
            }
        });
        start([&, port] {
            for (int round = 0; round < kRounds / 10; ++round) {
                const std::string text = documentOf(a, static_cast<std::int32_t>(port), findings);
                findings.expect(
                    text.starts_with("<?xml") && text.ends_with("</RegisterDescription>\n"),
                    [&] { return "document of port " + std::to_string(port) + " is not whole"; });
            }
        });
    }
    for (int saver = 0; saver < 2; ++saver) {
        start([&, saver] {
            const std::string own =
                (folder.path() / ("saver" + std::to_string(saver) + ".grc")).string();
            for (int round = 0; round < kRounds / 4; ++round) {
                for (const std::string& file : {own, sharedSave}) {
                    const std::int32_t saved = a->Fg_saveConfig(a.handle(), file.c_str());
                    findings.expect(saved == 0,
                                    [&] { return "save gave " + std::to_string(saved); });
                }
            }
        });
    }
    start([&] {
        std::int32_t symbolName[4];
        std::memcpy(symbolName, "FG_GRAY", 8);
        for (int round = 0; round < kRounds * 4; ++round) {
            const void* out = nullptr;
            a->Info(4176, 0, 0, nullptr, &out);
            findings.expect(out != nullptr && appletName == static_cast<const char*>(out),
                            [] { return std::string("Info 4176 changed"); });
            findings.expect(a->Info(4608, 0, 0, nullptr, nullptr) == 2,
                            [] { return std::string("Info 4608 changed"); });
            std::int32_t board = -1;
            a->Info(4144, 0, 0, &board, nullptr);
            findings.expect(board >= 0 && board <= 2,
                            [&] { return "Info 4144 gave board " + std::to_string(board); });
            a->Info(4352, 0, 0, symbolName, nullptr);
            a->Fg_getLastErrorNumber(a.handle());
        }
    });
    start([&] {
        for (int round = 0; round < kRounds * 4; ++round) {
            sim::logrelay::setLevel(loggerName, round % 2 == 0 ? 7 : 4);
            std::this_thread::yield();
        }
    });
    for (std::size_t i = 0; i < others.size(); ++i) {
        start([&, i] {
            const std::int32_t board = static_cast<std::int32_t>(i) + 1;
            for (int round = 0; round < kLifecycles; ++round) {
                StartedApplet other(*others[i], board);
                findings.expect(other.status() == 0 && other.object() != nullptr, [&] {
                    return "start-up on another thread gave " + std::to_string(other.status());
                });
                if (other.object() == nullptr) {
                    continue;
                }
                std::int32_t timeout = 0;
                const std::int32_t got = other->Fg_getParameterWithType(
                    other.handle(), 600, &timeout, 0, FG_PARAM_TYPE_INT32_T);
                findings.expect(got == 0 && timeout == 1000000, [&] {
                    return "other applet's timeout " + std::to_string(got) + " " +
                           std::to_string(timeout);
                });
                std::size_t size = 0;
                other->Fg_getParameterInfoXML(other.handle(), 0, nullptr, &size);
                findings.expect(size > 0, [] { return std::string("other applet's document"); });
            }
        });
    }

    {
        Watchdog watchdog(std::string("the threads on ") + GetParam().applet);
        go.store(true);
        for (auto& t : threads) {
            t.join();
        }
    }
    EXPECT_TRUE(findings.empty()) << findings.report();

    // What the threads left: every value one of them wrote, the files whole.
    for (std::uint32_t port = 0; port < 2; ++port) {
        Findings last;
        readOnly(a, port, ports[port].timeout, last);
        readOnly(a, port, ports[port].width, last);
        readOnly(a, port, ports[port].gamma, last);
        EXPECT_TRUE(last.empty()) << last.report();
    }
    // Saves to one file from two threads leave one save's whole file.
    const auto header = [](const std::string& text) {
        return text.substr(0, text.find('\n', text.find("AktivePort")));
    };
    const std::string saved = fileText(sharedSave);
    EXPECT_NE(saved.find(appletName), std::string::npos) << saved;
    EXPECT_EQ(header(saved), header(fileText(folder.path() / "saver0.grc")));
    EXPECT_EQ(sim::liveHandles(), 1);
}

INSTANTIATE_TEST_SUITE_P(Applets, ConcurrencyTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.applet); });

}  // namespace
}  // namespace qvex::test
