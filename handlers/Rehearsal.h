// A rehearsal runs handlers on copies of what they change, so that a caller
// learns which values the setters take before any of them reaches the board.
// Its records, kept state and shared state are a copy of the context's (the
// lookup tables share their entries until written), and so is each
// parameter-information record at its first use; its design writes are held
// and answer its own design reads; its runtime writes, waits and log lines
// go nowhere. Everything else (the description, design reads it has not
// written, the runtime's tree) is the context's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "handlers/Port.h"

namespace qvex::handlers {

class Rehearsal {
public:
    explicit Rehearsal(Context& context);
    Rehearsal(const Rehearsal&) = delete;
    Rehearsal& operator=(const Rehearsal&) = delete;

    Context& context() { return context_; }
    Port port(std::uint32_t index) { return portOf(context_, index); }

private:
    class HeldDesign final : public DesignAccess {
    public:
        HeldDesign(const applet::AppletDescription& description, DesignAccess& design)
            : description_(description), design_(design) {}
        void write(applet::DesignKey key, std::uint32_t port, const void* value,
                   std::int32_t typeCode) override;
        void read(applet::DesignKey key, std::uint32_t port, void* value) override;
        std::int32_t idByName(const char* name) override { return design_.idByName(name); }
        std::int32_t set(std::int32_t, const void*, std::uint32_t, std::int32_t) override {
            return 0;
        }
        std::int32_t get(std::int32_t id, void* value, std::uint32_t dmaIndex,
                         std::int32_t typeCode) override {
            return design_.get(id, value, dmaIndex, typeCode);
        }
        const ParameterInfoNode* tree() override { return design_.tree(); }
        std::int32_t saveConfig(const char*) override { return 0; }

    private:
        // A design value written during the rehearsal: the bytes of a
        // number. Tables and texts are not held; nothing reads them back
        // while it runs.
        struct HeldValue {
            std::array<std::byte, 8> bytes{};
            std::size_t size = 0;
        };
        const applet::AppletDescription& description_;
        DesignAccess& design_;
        std::map<std::pair<applet::DesignKey, std::uint32_t>, HeldValue> held_;
    };

    class NodeCopies final : public ParameterNodes {
    public:
        explicit NodeCopies(ParameterNodes& nodes) : nodes_(nodes) {}
        ParameterInfoNode* find(std::int32_t port, std::int32_t id) const override;

    private:
        ParameterNodes& nodes_;
        mutable std::map<std::pair<std::int32_t, std::int32_t>, ParameterInfoNode> copies_;
    };

    class Quiet final : public AppletServices {
    public:
        explicit Quiet(AppletServices& services) : services_(services) {}
        void handOutText(const std::function<void(char*, std::size_t)>& fill,
                         void* callerPointer) override {
            services_.handOutText(fill, callerPointer);
        }
        void sleep(const templates::platform::Duration&) override {}
        bool logEnabled(std::uint32_t) override { return false; }
        void log(std::uint32_t, const std::string&) override {}

    private:
        AppletServices& services_;
    };

    AppletState state_;
    HeldDesign design_;
    NodeCopies nodes_;
    Quiet services_;
    Context context_;
};

}  // namespace qvex::handlers
