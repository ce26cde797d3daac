// The clock read in a time zone set for the test: local time and UTC are one moment apart by the
// zone's offset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "platform/DateTime.h"

namespace {

class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(DateTimeClock, LocalAndUtcAreTheSameMomentApartByTheZoneOffset) {
    constexpr int64_t MillisecondsPerMinute = 60000;
    const std::pair<const char*, int64_t> zones[] = {{"IST-5:30", 330}, {"EST5", -300}, {"UTC0", 0}};
    for (const auto& [zone, offsetMinutes] : zones) {
        TimeZone scope(zone);
        const DateTime::ClockReading now = DateTime::ReadClock();
        EXPECT_EQ(now.Local.TotalMilliseconds() - now.Utc.TotalMilliseconds(), offsetMinutes * MillisecondsPerMinute)
            << zone;
    }
}

}  // namespace
