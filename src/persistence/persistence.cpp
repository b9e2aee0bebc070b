#include "persistence/persistence.h"

namespace orvane {

// The main configuration file arrives with the configuration issue.
void Persistence::save_main_config(bool) {}
void Persistence::persist_save_on_close_preference() {}
void Persistence::load_startup_main_config() {}

}  // namespace orvane
