// The white-balance gains of the colour applets: one coefficient per colour,
// in the Bayer applets' demosaicing or the RGB applets' white-balance module.
#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/Port.h"

namespace qvex::handlers {

namespace {

using applet::DesignKey;

// The coefficients hold 2 integer and 10 fraction bits.
constexpr double kScalingFactorMax = 3.9990234375;

// Ties a colour's cached field in PortRecord, reached through a member pointer, to its design key
// in Bayer applets and its design key in RGB applets.
struct Coefficient {
    double PortRecord::*field;
    DesignKey bayer;
    DesignKey rgb;
};

constexpr Coefficient kRedGain{&PortRecord::scalingFactorRed, DesignKey::BayerWhiteRedCoefficient,
                               DesignKey::WhiteBalanceWhiteRedCoefficient};
constexpr Coefficient kGreenGain{&PortRecord::scalingFactorGreen,
                                 DesignKey::BayerWhiteGreenCoefficient,
                                 DesignKey::WhiteBalanceWhiteGreenCoefficient};
constexpr Coefficient kBlueGain{&PortRecord::scalingFactorBlue,
                                DesignKey::BayerWhiteBlueCoefficient,
                                DesignKey::WhiteBalanceWhiteBlueCoefficient};

// Each colour gets its own instantiation, because the template takes a reference to one of the
// constexpr coefficients. The value is checked against 0 to kScalingFactorMax, so 4.0 is refused.
// The write goes to the Bayer key only when the port's description reports Bayer colour mode, and
// otherwise to the RGB key. It takes its value from the record field, not from the argument.
template <const Coefficient& C>
Status setScalingFactor(Port& p, double value, bool throwOnError) {
    return runSetter(
        p.record.*C.field, value, throwOnError,
        [&] { return checkRange(value, 0.0, kScalingFactorMax); },
        [&] {
            p.write(p.description().colour == applet::ColourMode::Bayer ? C.bayer : C.rgb,
                    &(p.record.*C.field));
        });
}

// Returns the cached record value without reading the design.
template <const Coefficient& C>
void getScalingFactor(Port& p, double* out) {
    copyCached(p.record.*C.field, out);
}

}  // namespace

constinit const HandlerBinding ScalingFactorRed{setScalingFactor<kRedGain>,
                                                getScalingFactor<kRedGain>};
constinit const HandlerBinding ScalingFactorGreen{setScalingFactor<kGreenGain>,
                                                  getScalingFactor<kGreenGain>};
constinit const HandlerBinding ScalingFactorBlue{setScalingFactor<kBlueGain>,
                                                 getScalingFactor<kBlueGain>};

}  // namespace qvex::handlers
