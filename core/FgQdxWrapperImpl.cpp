/*
 * Implements the applet object. Construction reads the register-access switch from the
 * environment, loads an inspect.conf found beside this library into the config store, and starts
 * the handler families' records. The start-up steps then fill the registry, the design ids and the
 * parameter-information records through registry and handler functions. Get and set calls pass
 * through route under the applet lock to the runtime, the board registers or the handler
 * dispatcher. Texts handed to callers are heap copies tracked in handedOut_ until
 * freeParameterStringWithType or the destructor deletes them.
 */
#include "core/FgQdxWrapperImpl.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <type_traits>

#include "handlers/Configuration.h"
#include "handlers/Defaults.h"
#include "handlers/Dispatch.h"
#include "handlers/Start.h"
#include "hapsvc.h"
#include "info/BuildParameterInfo.h"
#include "info/DebugParameterInfo.h"
#include "platform/DynamicLibrary.h"
#include "platform/Environment.h"
#include "platform/FileNames.h"
#include "platform/Logging.h"
#include "platform/PreciseSleep.h"
#include "qvex_hw.h"
#include "registry/Registry.h"
#include "registry/SdkId.h"
#include "registry/Status.h"

namespace qvex {

using templates::platform::CriticalSectionGuard;

namespace {

// An address inside this library, to find the library's own file.
void libraryAnchor() {}

}  // namespace

// The base is constructed first, so runtime() is usable for design_. context_ is declared after
// every member it refers to, so it binds to objects that already exist.
FgQdxWrapperImpl::FgQdxWrapperImpl(const applet::AppletDescription& description)
    : FgQdxWrapper(description.portCount),
      description_(description),
      store_(true, false),
      design_(description, runtime()),
      context_{description_, registry_, families_, design_, parameterNodes_, *this} {
    // Register access is on only when QVEX_ENABLE_DRA holds a yes value; an unset variable leaves
    // it off.
    const auto dra = templates::platform::environmentValue("QVEX_ENABLE_DRA");
    setRegisterAccess(dra.has_value() && templates::platform::isYesValue(*dra));
    // Section names and keys of "inspect.conf" must match in case.
    sectionName_ = "none";
    store_.setSectioned(true);
    store_.setCaseSensitive(true);
    // Runs after the store is switched to sections and case-sensitive keys. The section name stays
    // "none" when the library's path cannot be split.
    locateInspectConfiguration();
    handlers::startRecords(families_, description_);
}

FgQdxWrapperImpl::~FgQdxWrapperImpl() noexcept(false) {
    // Texts the caller never freed are deleted here, so a pointer still held outside becomes
    // invalid with the applet object.
    for (char* text : handedOut_) {
        delete[] text;
    }
}

void FgQdxWrapperImpl::locateInspectConfiguration() {
    const std::string path =
        templates::platform::modulePathOf(reinterpret_cast<const void*>(&libraryAnchor));
    if (path.empty()) {
        return;
    }
    // For "/opt/app/libcam.v2.so" the directory is "/opt/app" and the base is "libcam.v2", since
    // only the last extension is removed. A path like "/libcam.so", whose only slash is first, is
    // rejected because its directory would be empty.
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos || slash == 0) {
        return;
    }
    const std::string directory = path.substr(0, slash);
    std::string base = path.substr(slash + 1);
    if (const auto dot = base.find_last_of('.'); dot != std::string::npos) {
        base.erase(dot);
    }
    if (directory.empty() || base.empty()) {
        return;
    }
    // The section name is set before loading and stays set whatever the load does.
    sectionName_ = base;
    store_.loadFile(directory + templates::platform::pathSeparator() + "inspect.conf", true, true);
}

tools::logging::Logger& FgQdxWrapperImpl::getLogger() {
    // logLine reaches the logger through the virtual getLogger, so base-class lines also go to
    // this logger, named "qvex.wrapper." plus the applet's name.
    if (logger_ == nullptr) {
        logger_ = &tools::logging::Logging::instance().getLogger(std::string("qvex.wrapper.") +
                                                                 description_.name);
    }
    return *logger_;
}

std::int32_t FgQdxWrapperImpl::processChannelToDma(std::uint32_t, std::uint32_t) {
    throw std::runtime_error("processChannelToDma() is not implemented.");
}

std::int32_t FgQdxWrapperImpl::mapDmaToFormat(std::uint32_t) {
    throw std::runtime_error("mapDmaToFormat() is not implemented.");
}

std::int32_t FgQdxWrapperImpl::setDmaAlignment(std::uint32_t, std::uint32_t) {
    throw std::runtime_error("setDmaAlignment() is not implemented.");
}

std::int32_t FgQdxWrapperImpl::getDmaAlignment(std::uint32_t) {
    throw std::runtime_error("getDmaAlignment() is not implemented.");
}

// The get and set entries: a null value is refused before the lock; under
// the lock, design ids go to the runtime, register ids (with register access
// on) to the board, and everything else to the dispatcher, whose thrown status
// code becomes the answer. The answer is also the last error.
template <typename Design, typename Register, typename Dispatch>
std::int32_t FgQdxWrapperImpl::route(std::int32_t id, const void* value, Design design,
                                     Register board, Dispatch dispatch) {
    if (value == nullptr) {
        return setLastError(FG_ERROR_INVALID_ARGUMENT);
    }
    CriticalSectionGuard guard(&lock_);
    std::int32_t status = 0;
    // The design range is tested first, so an id above both bases goes to the runtime;
    // QVEX_DESIGN_ID_BASE + 5 reaches design(5). An id equal to a base falls through to the next
    // test. With register access off, register ids go to the dispatcher.
    if (id > QVEX_DESIGN_ID_BASE) {
        status = design(id - QVEX_DESIGN_ID_BASE);
    } else if (registerAccessEnabled() && id > QVEX_REGISTER_ID_BASE) {
        status = board(static_cast<std::uint32_t>(id - QVEX_REGISTER_ID_BASE));
    } else {
        // Only StatusCode becomes a status; any other exception leaves route, and the guard
        // releases the applet lock.
        try {
            status = dispatch();
        } catch (const StatusCode& s) {
            status = s.code;
        }
    }
    return setLastError(status);
}

std::int32_t FgQdxWrapperImpl::setParameterWithType(std::int32_t id, const void* value,
                                                    std::uint32_t dmaIndex, std::int32_t typeCode) {
    return route(
        id, value,
        [&](std::int32_t designId) { return runtime().set(designId, value, dmaIndex, typeCode); },
        [&](std::uint32_t registerId) { return writeRegister(registerId, value, typeCode); },
        [&] {
            // Setters change limits and access of the parameter information;
            // the XML writer never sees a half-changed record.
            const std::lock_guard<ParameterInfoLock> info(getParameterInfoLock());
            // The parameter-information lock is taken inside the applet lock, in the same order
            // loadConfiguration uses, so the two paths cannot deadlock on each other.
            return handlers::dispatchSet(context_, id, value, dmaIndex, typeCode);
        });
}

std::int32_t FgQdxWrapperImpl::getParameterWithType(std::int32_t id, void* value,
                                                    std::uint32_t dmaIndex, std::int32_t typeCode) {
    return route(
        id, value,
        [&](std::int32_t designId) { return runtime().get(designId, value, dmaIndex, typeCode); },
        [&](std::uint32_t registerId) { return readRegister(registerId, value, typeCode); },
        [&] {
            // Success is 0 here; a failing handler reports through a thrown StatusCode, which
            // route catches.
            handlers::dispatchGet(context_, id, value, dmaIndex, typeCode);
            return Status{0};
        });
}

namespace {

// Size of the caller's value for a register access: the type code decides,
// and a 4-byte value cannot carry a register wider than 32 bits.
std::size_t registerValueSize(std::int32_t typeCode, std::int32_t bits) {
    // An INT32 type gives 4 on a 20-bit register but 0 on a 40-bit one, so that call is refused. A
    // 64-bit type gives 8 for any width, and any other type code gives 0.
    if (typeCode == FG_PARAM_TYPE_INT32_T || typeCode == FG_PARAM_TYPE_UINT32_T) {
        return bits > 32 ? 0 : 4;
    }
    if (typeCode == FG_PARAM_TYPE_INT64_T || typeCode == FG_PARAM_TYPE_UINT64_T) {
        return 8;
    }
    return 0;
}

}  // namespace

std::int32_t FgQdxWrapperImpl::writeRegister(std::uint32_t registerId, const void* value,
                                             std::int32_t typeCode) {
    const std::int32_t bits =
        hapDesignParameterBits(getHapHandle(), static_cast<std::int32_t>(registerId));
    const std::size_t size = registerValueSize(typeCode, bits);
    if (size == 0) {
        return FG_ERROR_INVALID_ARGUMENT;
    }
    std::uint32_t words[2] = {0, 0};
    // words[0] takes the caller's first four bytes and words[1] the next four; a 4-byte value
    // leaves words[1] zero.
    std::memcpy(words, value, size);
    // An 8-byte value for a 20-bit register sends 0 as its high word.
    const std::uint32_t high = bits > 32 ? words[1] : 0;
    return hwWriteDesignRegister(getBoardIndex(), registerId, words[0], high);
}

std::int32_t FgQdxWrapperImpl::readRegister(std::uint32_t registerId, void* value,
                                            std::int32_t typeCode) {
    const std::int32_t bits =
        hapDesignParameterBits(getHapHandle(), static_cast<std::int32_t>(registerId));
    const std::size_t size = registerValueSize(typeCode, bits);
    if (size == 0) {
        return FG_ERROR_INVALID_ARGUMENT;
    }
    std::uint32_t words[2] = {0, 0};
    const std::int32_t status = hwReadDesignRegister(getBoardIndex(), registerId, words);
    // A failed read leaves the caller's value untouched.
    if (status != 0) {
        return status;
    }
    // For registers of 32 bits or fewer, an 8-byte read gets zero in its last four bytes.
    if (bits <= 32) {
        words[1] = 0;
    }
    std::memcpy(value, words, size);
    return 0;
}

std::int32_t FgQdxWrapperImpl::freeParameterStringWithType(std::int32_t id, void* value,
                                                           std::uint32_t dmaIndex,
                                                           std::int32_t typeCode) {
    // Design ids are freed by the runtime at once, before the lock and the port check.
    if (id > QVEX_DESIGN_ID_BASE) {
        return setLastError(
            runtime().freeString(id - QVEX_DESIGN_ID_BASE, value, dmaIndex, typeCode));
    }
    // The handed-out set changes under the applet lock, as the getters that
    // fill it run under it.
    CriticalSectionGuard guard(&lock_);
    if (!registry_.hasPort(dmaIndex)) {
        return setLastError(FG_ERROR_INVALID_ARGUMENT);
    }
    for (const auto runtimeId : sdk::runtimeServedIds) {
        if (id == runtimeId) {
            return runtime().freeString(id, value, dmaIndex, typeCode);
        }
    }
    // Freeing one pointer twice succeeds once. The second call no longer finds it and gets
    // FG_ERROR_INVALID_ARGUMENT, as does any pointer not handed out here.
    const auto it = handedOut_.find(static_cast<char*>(value));
    if (it == handedOut_.end()) {
        return setLastError(FG_ERROR_INVALID_ARGUMENT);
    }
    delete[] * it;
    handedOut_.erase(it);
    return 0;
}

void FgQdxWrapperImpl::handOutCopy(const char* text, void* callerPointer) {
    const auto length = std::strlen(text);
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), text, length + 1);
    char* address = copy.get();
    // The set takes the address while the unique_ptr still owns the copy, so a throwing insert
    // frees it; release comes only after.
    handedOut_.insert(address);
    copy.release();
    // callerPointer addresses the caller's text-pointer variable, and the copy's address is
    // written into it byte by byte.
    std::memcpy(callerPointer, &address, sizeof address);
}

std::int32_t FgQdxWrapperImpl::getParameterIdByName(const char* name) {
    // Null and empty names are refused alike; success clears the last error.
    if (name == nullptr || *name == '\0') {
        return setLastError(FG_ERROR_INVALID_ARGUMENT);
    }
    const auto id = registry_.idOf(name);
    if (!id) {
        return setLastError(FG_ERROR_INVALID_ARGUMENT);
    }
    setLastError(0);
    return *id;
}

const char* FgQdxWrapperImpl::getParameterName(std::int32_t index) {
    const char* name = registry_.nameAt(index);
    setLastError(name == nullptr ? FG_ERROR_INVALID_ARGUMENT : 0);
    return name;
}

// A DQDXA_ name has an index but no id of its own here.
std::int32_t FgQdxWrapperImpl::getParameterId(std::int32_t index) {
    // Index leads to a name and the name back to an id; if either lookup fails, the result is
    // FG_ERROR_INVALID_ARGUMENT.
    if (const char* name = registry_.nameAt(index)) {
        if (const auto id = registry_.idOf(name)) {
            setLastError(0);
            return *id;
        }
    }
    return setLastError(FG_ERROR_INVALID_ARGUMENT);
}

std::int32_t FgQdxWrapperImpl::getNrOfParameter() {
    return registry_.count();
}

std::uint64_t FgQdxWrapperImpl::getEventMask(const char* name) {
    // Answers from the registry rather than scanning the image as the base does, and records
    // FG_ERROR_INVALID_ARGUMENT for a null or unknown name.
    if (name != nullptr) {
        if (const auto mask = registry_.eventMask(name)) {
            setLastError(0);
            return *mask;
        }
    }
    setLastError(FG_ERROR_INVALID_ARGUMENT);
    return 0;
}

const char* FgQdxWrapperImpl::getEventName(std::uint64_t mask) {
    const char* name = registry_.eventName(mask);
    setLastError(name == nullptr ? FG_ERROR_INVALID_ARGUMENT : 0);
    return name;
}

const char* FgQdxWrapperImpl::getVendorName() {
    return "Norvalt GmbH";
}
const char* FgQdxWrapperImpl::getAppletName() {
    return description_.name;
}
const char* FgQdxWrapperImpl::getVersion() {
    return description_.version;
}
std::int32_t FgQdxWrapperImpl::getLoadAppletId() {
    return 0;
}

// ---- start-up steps -----------------------------------------------------------

registry::RegistryInputs FgQdxWrapperImpl::registryInputs() {
    // The lambdas capture this, so the inputs must not outlive the object; each start-up step
    // below builds a fresh set and uses it at once.
    return registry::RegistryInputs{
        description_,
        getHapHandle(),
        store_,
        sectionName_,
        registerAccessEnabled(),
        [this](const char* name) { return runtime().idByName(name); },
        [this] { return runtime().tree(); },
        [this](std::uint32_t level, const std::string& text) { logLine(level, text); },
    };
}

void FgQdxWrapperImpl::initParameterRegistry() {
    registry::initParameterRegistry(registryInputs(), registry_);
}

void FgQdxWrapperImpl::resolveDesignParameterIds() {
    design_.setIds(registry::resolveDesignParameterIds(registryInputs()));
}

void FgQdxWrapperImpl::buildParameterInfo() {
    auto& table = getParameterInfoTable();
    // Static rows are added for every port. The register-access category needs register access on,
    // and the design-access category needs design-access ids in the registry. With portCount 2
    // this runs for ports 0 and 1.
    for (std::int32_t port = 0; port < description_.portCount; ++port) {
        addStaticRows(table, parameterNodes_, port);
        if (registerAccessEnabled()) {
            addRegisterAccessCategory(table, parameterNodes_, getHapHandle(), port);
        }
        if (!registry_.designAccessIds.empty()) {
            addDesignAccessCategory(table, parameterNodes_, registry_.designAccessIds,
                                    runtime().tree(), port);
        }
    }
}

void FgQdxWrapperImpl::readDesignDescription() {
    handlers::startFromDesign(context_);
}

void FgQdxWrapperImpl::setAllDefaults() {
    handlers::applyDefaults(context_);
}

// Configuration files: the port sections under the applet lock, and the lock
// of the parameter information, whose limits and access the setters change
// as in the set entry.
void FgQdxWrapperImpl::saveConfiguration(Fg_ConfigFileParser& parser) {
    CriticalSectionGuard guard(&lock_);
    handlers::saveConfiguration(context_, parser);
}

bool FgQdxWrapperImpl::loadConfiguration(Fg_ConfigFileParser& parser) {
    CriticalSectionGuard guard(&lock_);
    const std::lock_guard<ParameterInfoLock> info(getParameterInfoLock());
    return handlers::loadConfiguration(context_, parser);
}

// ---- what is the applet object's own ------------------------------------------------

void FgQdxWrapperImpl::sleep(const templates::platform::Duration& duration) {
    // An empty sleeper_ falls back to preciseSleep.
    if (sleeper_) {
        sleeper_(duration);
    } else {
        templates::platform::preciseSleep(duration);
    }
}

bool FgQdxWrapperImpl::logEnabled(std::uint32_t level) {
    return getLogger().isEnabled(level);
}

void FgQdxWrapperImpl::log(std::uint32_t level, const std::string& text) {
    logLine(level, text);
}

// Lets `fill` write a text into the scratch buffer, then hands a copy out.
void FgQdxWrapperImpl::handOutText(const std::function<void(char*, std::size_t)>& fill,
                                   void* callerPointer) {
    // Most applets never hand a text out: the buffer comes with the first,
    // unfilled, as each text ends in its own NUL.
    if (!scratch_) {
        scratch_ = std::make_unique_for_overwrite<char[]>(kScratchCharacters + 1);
    }
    // A fill that writes nothing then hands out an empty text, not the previous one.
    scratch_[0] = '\0';
    fill(scratch_.get(), kScratchCharacters + 1);
    // This bounds the strlen in handOutCopy even when fill leaves no terminator, cutting the text
    // at 655360 characters.
    scratch_[kScratchCharacters] = '\0';
    handOutCopy(scratch_.get(), callerPointer);
}

}  // namespace qvex
