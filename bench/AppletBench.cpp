// What an applet costs on the simulated board: Std_entry up to a ready
// applet, start-up with the defaults and the release together, set/get round
// trips, the GenICam document of a port and a configuration file of one port
// saved and loaded, each with the number of runtime calls it issues (the
// "runtime_calls" counter, counted once on a journaling board), so that the
// applet's own time can be set against the runtime traffic it causes. The
// timed runs use the quiet board, which keeps no journal. Where the tests'
// GenICam consumer is built, its parse of the same document is measured
// beside the applet's writing of it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppletHarness.h"
#include "hapsvc/HapControl.h"
#if QVEX_BENCH_GENICAM_CONSUMER
#include "GenicamConsumer.h"
#endif

namespace qvex::test {
namespace {

void resetBoard() {
    sim::reset();
    sim::hap::reset();
}

// The runtime calls one run of `run` issues, counted on a journaling board.
template <typename Run>
std::size_t runtimeCalls(Run run) {
    sim::setQuiet(false);
    sim::clearJournal();
    run();
    const auto calls = sim::journal().size();
    sim::setQuiet(true);
    return calls;
}

// Argument: the applet's place in the family.
void startToReady(benchmark::State& state) {
    const std::string& name = appletNames().at(static_cast<std::size_t>(state.range(0)));
    const auto& library = AppletLibrary::named(name);
    resetBoard();
    const auto calls = runtimeCalls([&] {
        std::int32_t status = 0;
        QvexApplet* object = library->Std_entry(0, &status, 0);
        library->Fg_FreeGrabber(&object);
    });
    for (auto _ : state) {
        std::int32_t status = 0;
        QvexApplet* object = library->Std_entry(0, &status, 0);
        state.PauseTiming();
        if (object == nullptr) {
            state.SkipWithError("start-up failed");
            break;
        }
        library->Fg_FreeGrabber(&object);
        resetBoard();
        state.ResumeTiming();
    }
    state.SetLabel(name);
    state.counters["runtime_calls"] = static_cast<double>(calls);
}
BENCHMARK(startToReady)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

// What an application pays for each applet it opens and closes: Std_entry
// with the start-up defaults (flags 0) and Fg_FreeGrabber, timed together on
// the quiet board. Arguments: the applet's place in the family, and the
// start-up flags (1 skips the defaults, for their share of the cost).
void startAndFree(benchmark::State& state) {
    const std::string& name = appletNames().at(static_cast<std::size_t>(state.range(0)));
    const auto flags = static_cast<std::int32_t>(state.range(1));
    const auto& library = AppletLibrary::named(name);
    resetBoard();
    const auto calls = runtimeCalls([&] {
        std::int32_t status = 0;
        QvexApplet* object = library->Std_entry(0, &status, flags);
        library->Fg_FreeGrabber(&object);
    });
    sim::setQuiet(true);
    for (auto _ : state) {
        std::int32_t status = 0;
        QvexApplet* object = library->Std_entry(0, &status, flags);
        if (object == nullptr) {
            state.SkipWithError("start-up failed");
            break;
        }
        library->Fg_FreeGrabber(&object);
        state.PauseTiming();
        resetBoard();
        state.ResumeTiming();
    }
    state.SetLabel(name + (flags == 0 ? " with defaults" : " without defaults"));
    state.counters["runtime_calls"] = static_cast<double>(calls);
}
BENCHMARK(startAndFree)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One set and one get of the same id on port 0, 32-bit values; the id is
// asked for once the applet runs.
template <typename IdOf>
void roundTrip(benchmark::State& state, IdOf idOf) {
    const auto& library = AppletLibrary::named("Tarvik");
    resetBoard();
    StartedApplet applet(library);
    if (applet.object() == nullptr) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* h = applet.handle();
    const std::int32_t id = idOf();
    std::int32_t value = 1000;
    std::int32_t read = 0;
    bool served = true;
    const auto calls = runtimeCalls([&] {
        served = applet->Fg_setParameterWithType(h, id, &value, 0, 2) == 0 &&
                 applet->Fg_getParameterWithType(h, id, &read, 0, 2) == 0 && read == value;
    });
    if (!served) {
        state.SkipWithError("the applet does not serve this id");
        return;
    }
    for (auto _ : state) {
        ++value;
        applet->Fg_setParameterWithType(h, id, &value, 0, 2);
        applet->Fg_getParameterWithType(h, id, &read, 0, 2);
        benchmark::DoNotOptimize(read);
    }
    state.counters["runtime_calls"] = static_cast<double>(calls);
}

// A design parameter addressed directly (id 2000000 + design id): the
// shortest path through the applet.
void designRoundTrip(benchmark::State& state) {
    roundTrip(state, [] {
        return QVEX_DESIGN_ID_BASE + sim::designId("Device1_Process0_Buffer_0_XLength");
    });
}
BENCHMARK(designRoundTrip);

// FG_TIMEOUT through the dispatchers and its handler.
void timeoutRoundTrip(benchmark::State& state) {
    roundTrip(state, [] { return 600; });
}
BENCHMARK(timeoutRoundTrip);

// A refused FG_WIDTH set (below the smallest width): a refusal is an
// expected outcome and costs no unwinding.
void refusedWidth(benchmark::State& state) {
    const auto& library = AppletLibrary::named("Tarvik");
    resetBoard();
    sim::setQuiet(true);
    StartedApplet applet(library);
    if (applet.object() == nullptr) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* h = applet.handle();
    const std::int32_t width = 3;
    for (auto _ : state) {
        const auto status = applet->Fg_setParameterWithType(h, 100, &width, 0, 2);
        benchmark::DoNotOptimize(status);
        if (status != FG_ERROR_VALUE_NOT_ALLOWED) {
            state.SkipWithError("the width was not refused");
            break;
        }
    }
}
BENCHMARK(refusedWidth);

// The document of Tarvik's port 0 fetched as an application does: the size
// query, then the copy into a buffer of that size. The buffer is kept
// between iterations, so the time is the applet's.
void xmlDocument(benchmark::State& state) {
    const auto& library = AppletLibrary::named("Tarvik");
    resetBoard();
    StartedApplet applet(library);
    if (applet.object() == nullptr) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* h = applet.handle();
    std::vector<char> buffer;
    std::size_t size = 0;
    const auto calls = runtimeCalls([&] {
        applet->Fg_getParameterInfoXML(h, 0, nullptr, &size);
        buffer.resize(size);
        applet->Fg_getParameterInfoXML(h, 0, buffer.data(), &size);
    });
    for (auto _ : state) {
        size = 0;
        applet->Fg_getParameterInfoXML(h, 0, nullptr, &size);
        if (buffer.size() < size) {
            buffer.resize(size);
        }
        if (applet->Fg_getParameterInfoXML(h, 0, buffer.data(), &size) != 0) {
            state.SkipWithError("the document was not handed out");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["runtime_calls"] = static_cast<double>(calls);
}
BENCHMARK(xmlDocument)->Unit(benchmark::kMicrosecond);

// A configuration file of one port (Quobel, one camera) saved, and loaded
// back, through the exports; the file lies in a temporary folder. Argument:
// 0 save, 1 load.
void configFile(benchmark::State& state) {
    const bool load = state.range(0) == 1;
    const auto& library = AppletLibrary::named("Quobel");
    resetBoard();
    StartedApplet applet(library);
    TempDir folder;
    const std::string file = (folder.path() / "port.grc").string();
    auto* h = applet.handle();
    if (applet.object() == nullptr || applet->Fg_saveConfig(h, file.c_str()) != 0) {
        state.SkipWithError("no file saved");
        return;
    }
    const auto run = [&] {
        return load ? applet->Fg_loadConfig(h, file.c_str())
                    : applet->Fg_saveConfig(h, file.c_str());
    };
    const auto calls = runtimeCalls(run);
    for (auto _ : state) {
        if (run() != 0) {
            state.SkipWithError("the file was refused");
            break;
        }
    }
    state.SetLabel(load ? "load" : "save");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    state.counters["runtime_calls"] = static_cast<double>(calls);
}
BENCHMARK(configFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#if QVEX_BENCH_GENICAM_CONSUMER
// The same document parsed by the GenICam consumer into its node tree: what
// an application spends after the two calls above.
void xmlConsumerParse(benchmark::State& state) {
    const auto& library = AppletLibrary::named("Tarvik");
    resetBoard();
    StartedApplet applet(library);
    std::size_t size = 0;
    if (applet.object() == nullptr ||
        applet->Fg_getParameterInfoXML(applet.handle(), 0, nullptr, &size) != 0) {
        state.SkipWithError("no document");
        return;
    }
    std::string text(size, '\0');
    applet->Fg_getParameterInfoXML(applet.handle(), 0, text.data(), &size);
    text.resize(size - 1);
    for (auto _ : state) {
        GenicamDocument doc(text);
        if (!doc.loaded()) {
            state.SkipWithError("the consumer refused the document");
            break;
        }
        benchmark::DoNotOptimize(doc.gc());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(xmlConsumerParse)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace qvex::test

BENCHMARK_MAIN();
