// Drives an applet library the way the SDK runtime does: the library is
// opened by path (dlopen, LoadLibrary), its exports are resolved by name and
// called with a handle; the simulated board records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "grablib5/SimControl.h"
#include "qvex/fg_applet.h"
#include "sim/logrelay/logrelay_control.h"

namespace qvex::test {

struct AppletExports {
    decltype(&::Std_entry) Std_entry;
    decltype(&::Fg_setParameterWithType) Fg_setParameterWithType;
    decltype(&::Fg_getParameterWithType) Fg_getParameterWithType;
    decltype(&::Fg_freeParameterStringWithType) Fg_freeParameterStringWithType;
    decltype(&::Fg_getNrOfParameter) Fg_getNrOfParameter;
    decltype(&::Fg_getParameterName) Fg_getParameterName;
    decltype(&::Fg_getParameterId) Fg_getParameterId;
    decltype(&::Fg_getParameterIdByName) Fg_getParameterIdByName;
    decltype(&::Fg_getParameterInfo) Fg_getParameterInfo;
    decltype(&::Fg_getParameterInfoXML) Fg_getParameterInfoXML;
    decltype(&::Fg_saveConfig) Fg_saveConfig;
    decltype(&::Fg_loadConfig) Fg_loadConfig;
    decltype(&::Fg_getAppletId) Fg_getAppletId;
    decltype(&::Fg_getStatusEx) Fg_getStatusEx;
    decltype(&::Fg_AcquireEx) Fg_AcquireEx;
    decltype(&::Fg_stopAcquireEx) Fg_stopAcquireEx;
    decltype(&::Fg_getLastPicNumberEx) Fg_getLastPicNumberEx;
    decltype(&::Fg_getLastPicNumberBlockingEx) Fg_getLastPicNumberBlockingEx;
    decltype(&::Fg_FreeGrabber) Fg_FreeGrabber;
    decltype(&::Fg_getLastErrorNumber) Fg_getLastErrorNumber;
    decltype(&::Fg_AllocShading) Fg_AllocShading;
    decltype(&::Fg_FreeShading) Fg_FreeShading;
    decltype(&::Shad_SetSubValueLine) Shad_SetSubValueLine;
    decltype(&::Shad_SetMultValueLine) Shad_SetMultValueLine;
    decltype(&::Shad_SetFixedPatternNoiseLine) Shad_SetFixedPatternNoiseLine;
    decltype(&::Shad_GetMaxLine) Shad_GetMaxLine;
    decltype(&::Shad_GetAccess) Shad_GetAccess;
    decltype(&::Shad_FreeAccess) Shad_FreeAccess;
    decltype(&::Shad_WriteActLine) Shad_WriteActLine;
    decltype(&::Fg_getEventMask) Fg_getEventMask;
    decltype(&::Fg_getEventName) Fg_getEventName;
    decltype(&::Info) Info;
};

// The applet names, in the order of the family.
const std::vector<std::string>& appletNames();

// Folder of the built libraries.
std::filesystem::path libraryDir();

// An applet library opened by path; stays loaded for the process (the
// libraries are built not to unload).
class AppletLibrary {
public:
    // The library of that applet in the build's library folder.
    static const AppletLibrary& named(const std::string& applet);
    explicit AppletLibrary(const std::filesystem::path& path);

    const AppletExports* operator->() const { return &exports_; }
    const AppletExports& exports() const { return exports_; }

private:
    AppletExports exports_{};
};

// Start-up flag that skips the defaults: every port keeps the start values of
// its record, and the design and the parameter information what start-up
// wrote before the defaults.
inline constexpr std::int32_t kSkipDefaults = 1;

// A started applet: the variable the handle points to, freed at the end.
class StartedApplet {
public:
    StartedApplet(const AppletLibrary& library, std::int32_t boardIndex = 0,
                  std::int32_t flags = 0);
    ~StartedApplet();
    StartedApplet(const StartedApplet&) = delete;
    StartedApplet& operator=(const StartedApplet&) = delete;

    QvexApplet** handle() { return &object_; }
    QvexApplet* object() const { return object_; }
    std::int32_t status() const { return status_; }
    const AppletExports* operator->() const { return &library_->exports(); }

private:
    const AppletLibrary* library_;
    QvexApplet* object_ = nullptr;
    std::int32_t status_ = 0;
};

// Resets the simulated platform and the recorded log before each test.
class AppletTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// Sets an environment variable for a scope, restoring the old state after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);  // value null: unset
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Journal entries of one runtime function, in order.
std::vector<sim::Call> callsOf(const std::string& function);
// Design writes (Fg_setParameterWithType) in order, as "name=value" texts.
std::vector<std::string> designWrites();
// The parameter-information record of an SDK id on a port of a started
// applet, or null.
const ParameterInfoNode* infoRecord(StartedApplet& a, std::uint32_t port, std::int32_t id);
// Log texts of one logger at one level, without the "thread-id=...|" prefix.
std::vector<std::string> logTexts(const std::string& logger, std::uint32_t level);
// A line as the logging client composes it, with this thread's id.
std::string withThreadPrefix(const std::string& text);

}  // namespace qvex::test
