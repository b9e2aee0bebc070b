#pragma once
// RealtimeKit over the system D-Bus, for threads that cannot take real-time priority
// themselves. Safe from any thread: each call is one blocking call on the bus, made by
// the thread that asks (never the interface thread).
#include "core/realtime.h"

namespace orvane {

class QtRtkit : public realtime::Rtkit {
public:
    int max_priority(std::string& why) override;
    long long rttime_usec_max(std::string& why) override;
    bool make_realtime(long thread_id, int priority, std::string& why) override;
};

}  // namespace orvane
