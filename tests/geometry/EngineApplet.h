// An applet object started in this process as Std_entry starts one, from
// the generated description linked into the test program, up to its
// parameter information and without the defaults: for the handlers and
// updaters whose inputs no export reaches yet.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppletHarness.h"
#include "core/FgQdxWrapperImpl.h"
#include "core/StatusCode.h"
#include "hapsvc.h"

namespace qvex::test {

class EngineApplet {
public:
    // `extraImage`: lines added to the embedded image.
    explicit EngineApplet(const std::string& extraImage = "")
        : object_(std::make_unique<FgQdxWrapperImpl>(applet::appletDescription())) {
        const auto& embedded = object_->description().image;
        image_.assign(embedded.begin(), embedded.end());
        if (!image_.empty() && image_.back() != '\n') {
            image_ += '\n';
        }
        image_ += extraImage;
        EXPECT_EQ(object_->bindRuntime("libgrablib5.so"), 0);
        void* hap = hapLoadFromMemory(image_.data(), static_cast<std::uint32_t>(image_.size()), 1);
        EXPECT_EQ(object_->initRuntimeHandle(std::string(object_->description().name) + ".hap", 0,
                                             hap, 0),
                  0);
        object_->setBoardAndHap(0, hap);
        object_->initParameterRegistry();
        object_->resolveDesignParameterIds();
        object_->buildParameterInfo();
    }
    ~EngineApplet() { object_->freeRuntimeHandle(); }
    EngineApplet(const EngineApplet&) = delete;
    EngineApplet& operator=(const EngineApplet&) = delete;

    FgQdxWrapperImpl* operator->() const { return object_.get(); }
    PortParameters& port0() const { return object_->record(0); }

private:
    std::unique_ptr<FgQdxWrapperImpl> object_;
    std::string image_;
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

}  // namespace qvex::test
