// What the registry tests share: a fixture that puts every applet logger
// back to its default level, and images written for one test.
#pragma once

#include <string>
#include <vector>

#include "AppletHarness.h"

namespace qvex::test {

class RegistryTest : public AppletTest {
protected:
    void TearDown() override;
};

// An image opened instead of the embedded one: written as <Applet>.hap into a
// fresh working folder, with __QVEX_FORCE_EXTERNAL_HAP set, for its lifetime.
class ExternalImage {
public:
    ExternalImage(const std::string& applet, const std::string& text);
    const TempDir& folder() const { return folder_; }

private:
    TempDir folder_;
    ScopedEnvironment force_;
};

// The lines of an applet's generated image, as the build put it beside the
// libraries.
std::vector<std::string> generatedImageLines(const std::string& applet);

// The names of an image's design-parameter list: its "param" lines that have a
// register (the image-only parameters after the list have none), in file order.
std::vector<std::string> imageParameterNames(const std::vector<std::string>& lines);

// The texts of an applet's level-4 lines that begin with the prefix.
std::vector<std::string> levelFourLines(const std::string& applet, const std::string& prefix);

}  // namespace qvex::test
