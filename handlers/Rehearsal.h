// A rehearsal runs handlers on copies of what they change, so that a caller
// learns which values the setters take before any of them reaches the board.
// Its ports' records and kept state, the shared state and the
// parameter-information records its setters change are copies made at first
// use; its design writes are held and answer its own design reads; its
// runtime writes, waits and log lines go nowhere. Everything else (the
// description, design reads it has not written, the runtime's tree) is the
// applet's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "handlers/Port.h"

namespace qvex::handlers {

class Rehearsal final : public AppletServices {
public:
    explicit Rehearsal(AppletServices& applet) : applet_(applet) {}
    Rehearsal(const Rehearsal&) = delete;
    Rehearsal& operator=(const Rehearsal&) = delete;

    Port port(std::uint32_t index) { return portOf(*this, index); }

    const applet::AppletDescription& description() const override { return applet_.description(); }
    const ParameterRegistry& registry() const override { return applet_.registry(); }
    PortParameters& record(std::uint32_t port) override;
    PortState& portState(std::uint32_t port) override;
    SharedState& sharedState() override;
    void writeDesign(applet::DesignKey key, std::uint32_t port, const void* value,
                     std::int32_t typeCode) override;
    void readDesign(applet::DesignKey key, std::uint32_t port, void* value) override;
    bool hasDesignParameter(applet::DesignKey key, std::uint32_t port) const override {
        return applet_.hasDesignParameter(key, port);
    }
    std::int32_t designIdByName(const char* name) override { return applet_.designIdByName(name); }
    std::int32_t runtimeSetParameter(std::int32_t, const void*, std::uint32_t,
                                     std::int32_t) override {
        return 0;
    }
    std::int32_t runtimeGetParameter(std::int32_t id, void* value, std::uint32_t dmaIndex,
                                     std::int32_t typeCode) override {
        return applet_.runtimeGetParameter(id, value, dmaIndex, typeCode);
    }
    const ParameterInfoNode* runtimeParameterInfo() override {
        return applet_.runtimeParameterInfo();
    }
    std::int32_t runtimeSaveConfig(const char*) override { return 0; }
    void sleep(const templates::platform::Duration&) override {}
    ParameterInfoNode* parameterNode(std::uint32_t port, std::int32_t id) override;
    bool logEnabled(std::uint32_t) override { return false; }
    void log(std::uint32_t, const std::string&) override {}
    void handOutText(const std::function<void(char*, std::size_t)>& fill,
                     void* callerPointer) override {
        applet_.handOutText(fill, callerPointer);
    }

private:
    // A design value written during the rehearsal: the bytes of a number.
    // Tables and texts are not held; nothing reads them back while it runs.
    struct HeldValue {
        std::array<std::byte, 8> bytes{};
        std::size_t size = 0;
    };

    AppletServices& applet_;
    std::map<std::uint32_t, PortParameters> records_;
    std::map<std::uint32_t, PortState> states_;
    std::optional<SharedState> shared_;
    std::map<std::pair<std::uint32_t, std::int32_t>, ParameterInfoNode> nodes_;
    std::map<std::pair<applet::DesignKey, std::uint32_t>, HeldValue> held_;
};

}  // namespace qvex::handlers
