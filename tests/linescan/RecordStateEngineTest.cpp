// What the line trigger does with values that no setter accepts but a
// configuration load leaves in the record, and with a getter handed no
// output. The engine and Velmok's generated sources are built into this
// program, so the test can place values in the record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "EngineApplet.h"
#include "handlers/Bindings.h"

namespace qvex::test {
namespace {

// Adds nothing to AppletTest: these tests reach the engine's record and the handler bindings
// directly through EngineApplet, not only through the exports.
class LineRecordStateEngineTest : public AppletTest {};

// Reads the access that port 0's record node holds for id 110065, the shaft encoder's filter mode.
std::int32_t encoderAccess(EngineApplet& velmok) {
    return velmok->parameterNode(0, 110065)->access;
}

TEST_F(LineRecordStateEngineTest, TheEncoderIsNotSwitchedOnWithAFilterModeItDoesNotHave) {
    // The same checks run once with throwOnError true, as a set does, and once false, as a
    // configuration load does; SetUp resets the simulation so each pass starts clean.
    for (const bool throwOnError : {true, false}) {
        SCOPED_TRACE(throwOnError ? "set" : "configuration load");
        SetUp();
        EngineApplet velmok;
        ASSERT_EQ(velmok.status(), 0);
        // Mode 7 is placed straight in the record; the encoder setter itself accepts only the
        // modes the encoder tests show (0 and 4 are refused there).
        velmok.port0().shaftEncoderMode = 7;
        sim::clearJournal();
        EXPECT_EQ(
            outcomeOf([&] { return velmok.set(handlers::ShaftEncoderOn, 0, 1, throwOnError); }),
            FG_ERROR_VALUE_NOT_ALLOWED);
        // The refused switch writes nothing, keeps the switch at 0 and leaves the group's access
        // at 7.
        EXPECT_EQ(designWrites(), std::vector<std::string>{});
        EXPECT_EQ(velmok.port0().shaftEncoderOn, 0);
        EXPECT_EQ(encoderAccess(velmok), 7);
        // A mode it has makes the switch work again.
        velmok.port0().shaftEncoderMode = 3;
        // With mode 3 in the record the same switch request succeeds and writes that mode as
        // EncoderABMode.
        EXPECT_EQ(velmok.set(handlers::ShaftEncoderOn, 0, 1, throwOnError), 0);
        EXPECT_EQ(designWrites(),
                  std::vector<std::string>{"Device1_Process0_Trigger_Trigger_EncoderABMode=3"});
    }
}

TEST_F(LineRecordStateEngineTest, APolarityBesideASignalTheAppletLacksFailsAndIsTakenBack) {
    for (const bool throwOnError : {true, false}) {
        SCOPED_TRACE(throwOnError ? "set" : "configuration load");
        SetUp();
        EngineApplet velmok;
        ASSERT_EQ(velmok.status(), 0);
        velmok.port0().triggerCameraSource = 2010;  // the second camera of a two-camera applet
        sim::clearJournal();
        EXPECT_EQ(outcomeOf([&] {
                      return velmok.set(handlers::TriggerCameraPolarity, 0, 0, throwOnError);
                  }),
                  FG_ERROR_RUNTIME_UNAVAILABLE);
        EXPECT_EQ(designWrites(), std::vector<std::string>{});
        // The refused polarity of 0 is not kept: the record still holds 1.
        EXPECT_EQ(velmok.port0().triggerCameraPolarity, 1);
    }
}

TEST_F(LineRecordStateEngineTest, AnUnknownLineModeLimitsTheExposureAsTheExternalModesDo) {
    EngineApplet velmok;
    ASSERT_EQ(velmok.status(), 0);
    // Line mode 3 is one the setter does not know. Even with the period at 100, the exposure may
    // reach 1048.568, so the period does not bound it here.
    velmok.port0().lineTriggerMode = 3;
    velmok.port0().linePeriode = 100.0;
    auto p = velmok.port(0);
    // std::get throws std::bad_variant_access if this binding's setter is not a SetDouble.
    const auto set = std::get<handlers::SetDouble>(handlers::LineExposure.set);
    EXPECT_EQ(set(p, 1048.568, true), 0);
    // An accepted set also leaves the node's double maximum at 1048.568.
    EXPECT_EQ(velmok->parameterNode(0, 10030)->value.doubleLimits.maximum, 1048.568);
    // One thousandth above that maximum is refused.
    EXPECT_EQ(set(p, 1048.569, true), FG_ERROR_VALUE_NOT_ALLOWED);
}

TEST_F(LineRecordStateEngineTest, EveryGetterRefusesANullOutput) {
    EngineApplet velmok;
    ASSERT_EQ(velmok.status(), 0);
    // A spread of getters across the family, each expected to reject a null output pointer.
    const handlers::HandlerBinding* bindings[] = {
        &handlers::LineTriggerMode,
        &handlers::LinePeriode,
        &handlers::ShaftEncoderCompensationCount,
        &handlers::ImgTriggerIsBusy,
        &handlers::TriggerCameraSource,
        &handlers::TriggerOutGpo3Source,
        &handlers::DigioOutput,
        &handlers::DigioInput,
        &handlers::SignalAnalyzer0PeriodCurrent,
        &handlers::SignalAnalyzerPulseCountDifference,
        &handlers::LineSoftwareTriggerPulse,
        &handlers::ImgTriggerDebouncing,
    };
    // Each binding's get is a variant. The visitor calls only alternatives that take (Port&,
    // nullptr); any other kind would compile to no call, throw nothing, and fail the expectation.
    for (const auto* binding : bindings) {
        auto p = velmok.port(0);
        sim::clearJournal();
        EXPECT_EQ(thrownBy([&] {
                      std::visit(
                          [&](auto get) {
                              if constexpr (std::is_invocable_v<decltype(get), handlers::Port&,
                                                                std::nullptr_t>) {
                                  get(p, nullptr);
                              }
                          },
                          binding->get);
                  }),
                  FG_ERROR_INVALID_ARGUMENT);
        // No read reaches the design, so the null check comes before any board access.
        EXPECT_EQ(callsOf("Fg_getParameterWithType").size(), 0u);
    }
}

}  // namespace
}  // namespace qvex::test
