#pragma once
// What the last look for a newer release found.
#include <string>

#include "core/observable.h"

namespace orvane {

// Where release manifests are published; a setting, like every address the console uses.
inline constexpr const char* DEFAULT_UPDATE_BASE_URL = "https://updates.orvane.studio/laser-control";

class UpdateCheck {
public:
    void check_for_updates(bool user_initiated);

    Observable<std::string> update_base_url{DEFAULT_UPDATE_BASE_URL};
    Observable<std::string> update_status{"Not checked yet."};
    Observable<std::string> update_latest_version{"Unknown"};
    Observable<std::string> update_checked_at{"Never"};
    Observable<std::string> update_download_url{DEFAULT_UPDATE_BASE_URL};

private:
};

}  // namespace orvane
