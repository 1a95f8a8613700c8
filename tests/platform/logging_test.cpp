// The logging client bound to the stand-in dispatcher, which this program
// finds in <build>/bin because it lives there itself.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Logging.h"
#include "sim/logrelay/logrelay_control.h"

namespace {

namespace relay = qvex::sim::logrelay;
using qvex::tools::logging::formatLine;
using qvex::tools::logging::Logger;
using qvex::tools::logging::Logging;

// Fixture for the client bound to the dispatcher. SetUp brings the Logging singleton into being
// and then empties the relay's message record, so each test counts only its own messages.
class BoundLogging : public testing::Test {
protected:
    void SetUp() override {
        Logging::instance();
        relay::clearMessages();
    }

    // Loggers and their levels outlive a test in the same process: a name of
    // its own gives each run a logger the dispatcher has not seen yet.
    static std::string freshName(const std::string& base) {
        // The counter is shared by every call in the process, so two calls never give the same
        // name, even with the same base.
        static int runs = 0;
        return base + std::to_string(++runs);
    }
};

TEST_F(BoundLogging, RegistersOnceWithTheDispatcher) {
    Logging::instance();
    // Calling instance() repeatedly, across tests as well, still leaves exactly one client
    // registered with the dispatcher.
    EXPECT_EQ(relay::clientCount(), 1u);
}

TEST_F(BoundLogging, DispatcherLevelChangeOpensTheLevelsAndMessagesArrive) {
    const std::string name = freshName("qvex.wrapper.Threshold");
    Logger& logger = Logging::instance().getLogger(name);
    Logger& other = Logging::instance().getLogger(freshName("qvex.wrapper.Untouched"));
    // A logger the dispatcher holds no level for passes 7 but not 6.
    EXPECT_FALSE(logger.isEnabled(6));
    EXPECT_TRUE(logger.isEnabled(7));

    // A level set at the dispatcher reaches a logger that was fetched earlier. The other logger
    // keeps its default.
    relay::setLevel(name, 4);
    EXPECT_TRUE(logger.isEnabled(4));
    EXPECT_FALSE(logger.isEnabled(3));
    EXPECT_FALSE(other.isEnabled(6));

    const std::string line = formatLine("hello");
    logger.log(4, line, 0, 0);
    const auto messages = relay::messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].logger, name);
    // The relay records name, key, level and text exactly as the logger sent them.
    EXPECT_EQ(messages[0].key, logger.key());
    EXPECT_EQ(messages[0].level, 4u);
    EXPECT_EQ(messages[0].text, line);
}

TEST_F(BoundLogging, LevelSetBeforeTheLookUpComesWithIt) {
    const std::string name = freshName("qvex.wrapper.Early");
    // The level is set before the first lookup and must arrive with it.
    relay::setLevel(name, 5);
    Logger& logger = Logging::instance().getLogger(name);
    EXPECT_TRUE(logger.isEnabled(5));
    EXPECT_FALSE(logger.isEnabled(4));
}

TEST_F(BoundLogging, OneLoggerPerKeyAndALaterLookUpsLevelIsNotApplied) {
    // Both names share key 900, so they resolve to one Logger. It keeps level 4 from the first
    // lookup, and SharedB's 6 is not applied.
    relay::defineLogger("qvex.wrapper.SharedA", 900, 4);
    relay::defineLogger("qvex.wrapper.SharedB", 900, 6);
    Logging& logging = Logging::instance();
    Logger& first = logging.getLogger("qvex.wrapper.SharedA");
    Logger& second = logging.getLogger("qvex.wrapper.SharedB");
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(second.isEnabled(4));
    EXPECT_EQ(&logging.getLogger("qvex.wrapper.SharedA"), &first);
    // A name that was never defined gets a logger of its own.
    EXPECT_NE(&logging.getLogger("qvex.wrapper.Separate"), &first);
}

TEST_F(BoundLogging, ConcurrentLookUpsLevelChangesAndMessagesStayConsistent) {
    const std::string name = "qvex.wrapper.Concurrent";
    // Level 4 is set before the threads start, so every isEnabled(4) check passes.
    relay::setLevel(name, 4);
    constexpr int kThreads = 4;
    constexpr int kMessages = 50;
    std::vector<Logger*> loggers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Logger& logger = Logging::instance().getLogger(name);
            loggers[t] = &logger;
            for (int i = 0; i < kMessages; ++i) {
                if (logger.isEnabled(4)) {
                    logger.log(4, formatLine(std::to_string(i)), 0, 0);
                }
            }
        });
    }
    // A fifth thread keeps setting the level and looking up five other names while the four
    // logging threads run.
    threads.emplace_back([&] {
        for (int i = 0; i < kMessages; ++i) {
            relay::setLevel(name, 4);
            Logging::instance().getLogger("qvex.wrapper.Concurrent" + std::to_string(i % 5));
        }
    });
    for (auto& thread : threads) {
        thread.join();
    }
    for (Logger* logger : loggers) {
        EXPECT_EQ(logger, loggers.front());
    }
    // 4 threads times 50 messages gives 200, with none lost or doubled.
    EXPECT_EQ(relay::messages().size(), static_cast<std::size_t>(kThreads * kMessages));
}

}  // namespace
