// An applet object started in this process as Std_entry starts one, from
// the generated description linked into the test program, up to its
// parameter information and without the defaults: for what no export
// reaches (accessors, the record index, updaters whose setters come later).
// Programs that use it are built with qvex_add_engine_test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppletHarness.h"
#include "core/FgQdxWrapperImpl.h"
#include "handlers/Binding.h"
#include "hapsvc.h"
#include "platform/FileNames.h"
#include "registry/Status.h"

namespace qvex::test {

class EngineApplet {
public:
    enum class Image { EmbeddedPlus, Only };

    // `image`: lines added to the embedded image, or (Image::Only) the whole
    // image to use instead.
    explicit EngineApplet(const std::string& image = "", Image use = Image::EmbeddedPlus)
        : object_(std::make_unique<FgQdxWrapperImpl>(applet::appletDescription())) {
        if (use == Image::EmbeddedPlus) {
            const auto& embedded = object_->description().image;
            image_.assign(embedded.begin(), embedded.end());
            if (!image_.empty() && image_.back() != '\n') {
                image_ += '\n';
            }
        }
        image_ += image;
        status_ =
            object_->bindRuntime(templates::platform::sharedLibraryFileName("grablib5").c_str());
        if (status_ != 0) {
            return;
        }
        void* hap = hapLoadFromMemory(image_.data(), static_cast<std::uint32_t>(image_.size()), 1);
        status_ = object_->initRuntimeHandle(std::string(object_->description().name) + ".hap", 0,
                                             hap, 0);
        if (status_ != 0) {
            hapRelease(hap);
            return;
        }
        object_->setBoardAndHap(0, hap);
        object_->initParameterRegistry();
        object_->resolveDesignParameterIds();
        object_->buildParameterInfo();
    }
    ~EngineApplet() { object_->freeRuntimeHandle(); }
    EngineApplet(const EngineApplet&) = delete;
    EngineApplet& operator=(const EngineApplet&) = delete;

    std::int32_t status() const { return status_; }
    FgQdxWrapperImpl* operator->() const { return object_.get(); }
    FgQdxWrapperImpl& object() const { return *object_; }
    PortRecord& port0() const { return object_->record(0); }
    handlers::Port port(std::uint32_t index) const { return object_->port(index); }
    // Runs the 32-bit setter of a binding on a port, as the dispatcher does.
    Status set(const handlers::HandlerBinding& binding, std::uint32_t index, std::int32_t value,
               bool throwOnError = true) const {
        auto p = port(index);
        return std::get<handlers::SetInt32>(binding.set)(p, value, throwOnError);
    }

private:
    std::unique_ptr<FgQdxWrapperImpl> object_;
    std::string image_;
    std::int32_t status_ = 0;
};

// The status code a call throws, or nothing.
inline std::optional<std::int32_t> thrownBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const StatusCode& s) {
        return s.code;
    }
    return std::nullopt;
}

// What a setter returns, or the status code it throws.
inline std::int32_t outcomeOf(const std::function<Status()>& call) {
    try {
        return call();
    } catch (const StatusCode& s) {
        return s.code;
    }
}

}  // namespace qvex::test
